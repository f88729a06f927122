// Item notifications as the game scene lays them out: gains that arrive together rise one after
// another without their tiles (and the pictures on them) ever lying over each other.
#include "tests/hud/GameSceneScreensFixture.h"

#include "platform/ui/RectTransform.h"
#include "player/ItemNotification.h"
#include "player/NotificationManager.h"

namespace screenstest {
namespace {

class NotificationLayoutTest : public GameSceneScreensFixture {};

bool Overlap(const tv::UiRect& a, const tv::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(NotificationLayoutTest, GainsArrivingTogetherNeverOverlapOnTheirWayUp) {
    // Notifications are shown inside this area.
    tv::SceneObject* notes = scene().Find("HUD/Notes");
    ASSERT_NE(notes, nullptr);
    for (int gains : {3, 6}) {
        for (int i = 0; i < gains; ++i) ASSERT_TRUE(inventory().AddItem(300 + i, 2));
        const int before = Thornvale::NotificationManager::Instance()->shownCount;
        int mostAtOnce = 0;
        // Long enough for every tile to be shown and gone, at the phone's 60 frames a second.
        for (int frame = 0; frame < 30 * gains + 60; ++frame) {
            engine.RunFrame(1.0f / 60.0f);
            std::vector<tv::UiRect> tiles;
            for (tv::SceneObject* o : notes->children()) {
                if (o->IsDestroyed() || !o->GetComponent<Thornvale::ItemNotification>()) continue;
                tiles.push_back(o->GetComponent<tv::RectTransform>()->ReferenceRect());
            }
            mostAtOnce = std::max(mostAtOnce, static_cast<int>(tiles.size()));
            for (size_t a = 0; a < tiles.size(); ++a) {
                for (size_t b = a + 1; b < tiles.size(); ++b) {
                    ASSERT_FALSE(Overlap(tiles[a], tiles[b]))
                        << gains << " gains, frame " << frame << ": tiles at y " << tiles[a].min.y << " and "
                        << tiles[b].min.y << " overlap";
                }
            }
        }
        EXPECT_EQ(Thornvale::NotificationManager::Instance()->shownCount - before, gains) << "every gain is shown";
        EXPECT_GE(mostAtOnce, 2) << "tiles share the screen, so the check has teeth";
        inventory().SetData({});
    }
}

}  // namespace
}  // namespace screenstest
