#pragma once
// The base of the suites' fixtures: what a process keeps from one test to the next, put back as
// a fresh process has it before each test and again after it: the clock and its time scale,
// keys and pointers, the random generator's seed, the shared save store (closed), the advert
// service (the local one), and log echo (off while the test runs, so the warnings a test
// provokes on purpose do not flood the output).
#include <gtest/gtest.h>

#include "platform/ads/AdService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"

namespace tvtest {

class FreshProcessFixture : public ::testing::Test {
protected:
    FreshProcessFixture() {
        ResetProcessState();
        tv::Log::SetEcho(false);
    }
    ~FreshProcessFixture() override {
        ResetProcessState();
        tv::Log::SetEcho(true);
    }

    static void ResetProcessState() {
        tv::Time::Reset();
        tv::Input::Reset();
        tv::Random::Seed(tv::Random::kDefaultSeed);
        tv::Prefs::CloseShared();
        tv::AdServices::InstallLocal();
    }
};

}  // namespace tvtest
