// The console's press: a click as a finger would make it, with an argument for that click only.
#include <gtest/gtest.h>

#include "app/Console.h"
#include "platform/ui/Button.h"
#include "ui/UiFixture.h"

namespace tvtest {
namespace {

class ConsolePressTest : public UiFixture {
protected:
    ConsolePressTest() : console(engine, {[this](float dt) { engine.RunFrame(dt); }, nullptr}) {}
    Thornvale::Console console;
};

TEST_F(ConsolePressTest, AnArgumentGivenToOneClickLeavesTheAuthoredOneAsItIs) {
    tv::ObjectDesc hud = CanvasDesc("Hud", 0);
    hud.Child(ButtonDesc("Give", {640, 360}, {100, 100}, 5));
    Build({hud});
    tv::Button& button = Get<tv::Button>("Hud/Give");
    EXPECT_TRUE(console.Execute("press Give 9").value("ok", false));
    EXPECT_EQ(button.onClick.argument, 5);
    EXPECT_TRUE(console.Execute("press Give").value("ok", false));
    // A refused argument clicks nothing.
    EXPECT_FALSE(console.Execute("press Give nine").value("ok", true));
    EXPECT_EQ(probe().hits, (std::vector<int>{9, 5}));
    EXPECT_EQ(button.onClick.argument, 5);
}

}  // namespace
}  // namespace tvtest
