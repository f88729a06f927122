#pragma once
// The scenery the step-by-step contact tests walk their shapes through, in a bare Bullet
// collision world: a floor row of unit pieces, a step up, a wall of pieces and a rock turned
// about the vertical.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BoxContactAlgorithm.h"
#include "platform/physics/CompoundContactAlgorithm.h"
#include "platform/physics/PieceContactAlgorithm.h"

namespace tv::test {

using Statics = std::vector<std::unique_ptr<btCollisionObject>>;

// A collision configuration whose pool holds the largest of the given algorithms.
inline btDefaultCollisionConstructionInfo ContactConfigInfo(std::initializer_list<size_t> algorithmSizes) {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(std::max(algorithmSizes));
    return info;
}

// Scenery stands still, asleep, and meets no scenery.
inline void AddStill(btCollisionWorld& world, Statics& statics, btCollisionShape& shape, const btTransform& pose) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(pose);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get());
    statics.push_back(std::move(o));
}

inline void LayWalkScenery(btCollisionWorld& world, Statics& statics, btCollisionShape& unit, btCollisionShape& rock) {
    unit.setMargin(0.04f);
    rock.setMargin(0.04f);
    const btQuaternion upright = btQuaternion::getIdentity();
    for (int x = -2; x <= 4; ++x) AddStill(world, statics, unit, btTransform(upright, btVector3(x, 0, 0)));
    AddStill(world, statics, unit, btTransform(upright, btVector3(2, 1, 0)));
    for (int z = -1; z <= 1; ++z) AddStill(world, statics, unit, btTransform(upright, btVector3(4, 1, z)));
    AddStill(world, statics, rock, btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(0, 0.9f, 1.3f)));
}

// A bare collision world for those tests: Bullet's own algorithms until the game's are asked
// for, the scenery laid by the test (so it decides whether its mover's proxy comes first), and
// one moving object.
struct ContactWorld {
    ContactWorld()
        : config(ContactConfigInfo({sizeof(PieceContactAlgorithm), sizeof(BoxContactAlgorithm), sizeof(CompoundContactAlgorithm)})),
          dispatcher(&config), world(&dispatcher, &broadphase, &config) {}

    // The game's algorithms for capsules, balls and boxes on boxes.
    void UsePieceAlgorithms(bool closedForm) {
        contacts.closedForm = closedForm;
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &contacts);
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &contacts);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxContacts);
    }
    // The game's algorithm for bodies (compounds) on boxes, either side first.
    void UseBodyAlgorithms() {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &bodies);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &swappedBodies);
    }
    void LayScenery() { LayWalkScenery(world, statics, unit, rockShape); }
    void Add(btCollisionShape& shape, const btTransform& pose) { AddStill(world, statics, shape, pose); }

    PieceContactAlgorithm::CreateFunc contacts;
    BoxContactAlgorithm::CreateFunc boxContacts;
    CompoundContactAlgorithm::CreateFunc bodies{false, contacts}, swappedBodies{true, contacts};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btBoxShape unit{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape rockShape{btVector3(0.6f, 0.45f, 0.4f)};
    Statics statics;
    btCollisionObject mover;
};

}  // namespace tv::test
