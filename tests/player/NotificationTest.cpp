/*
 * Traces a gain from the inventory to the screen. AddItem queues it in notes, from where the
 * newest is taken first and shown as a child of HUD/Notes, with half a second between one and the
 * next. A shown notification waits, rises while it fades and then removes itself. Watch records
 * the notifications as they appear, and the tests compare their order, their spacing and their
 * number.
 */
#include "ItemsFixture.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <set>

namespace itemstest {
namespace {

class NotificationTest : public HarvestFixture {
protected:
    // The counts of the notifications on show, in the order they appeared.
    struct Shown {
        // A hidden count text is recorded as a dash.
        std::string count;
        float at;
    };
    // Runs the frames one by one and looks at the list after each, because a notification can come
    // and go between two calls. The time noted is the game time of the frame in which it was first
    // seen.
    void Watch(float seconds, std::vector<Shown>& out) {
        for (int f = 0; f < static_cast<int>(seconds * 64.0f); ++f) {
            Frames(1);
            // Freed notifications leave the set, so a new one at a reused address still counts.
            const auto& now = scene().Find("HUD/Notes")->children();
            std::erase_if(seen_, [&](tv::SceneObject* o) { return std::find(now.begin(), now.end(), o) == now.end(); });
            for (tv::SceneObject* note : now) {
                // A notification that has been destroyed can still be among the children, so it is
                // passed over along with those already recorded.
                if (note->IsDestroyed() || seen_.count(note)) continue;
                seen_.insert(note);
                auto* text = note->FindChild("Count")->GetComponent<tv::Text>();
                out.push_back({text->shown ? text->text : "-", static_cast<float>(tv::Time::GameTime())});
            }
        }
    }
    std::set<tv::SceneObject*> seen_;
};

TEST_F(NotificationTest, GainsOfOneFrameShowNewestFirstHalfASecondApart) {
    inventory().AddItem(0, 1);
    inventory().AddItem(1, 2);
    inventory().AddItem(2, 3);
    std::vector<Shown> shown;
    Watch(2.0f, shown);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].count, "3");
    EXPECT_EQ(shown[1].count, "2");
    EXPECT_EQ(shown[2].count, "-") << "a single item shows no number";
    for (int i = 1; i < 3; ++i) {
        const float gap = shown[i].at - shown[i - 1].at;
        EXPECT_GE(gap, 0.5f);
        // The spacing timer is looked at once a frame, so a gap may run over by up to two frames,
        // to 0.53125 s.
        EXPECT_LE(gap, 0.5f + 2.0f / 64.0f);
    }
}

TEST_F(NotificationTest, GainsWhileTimeIsStoppedAreNeverShown) {
    tv::Time::SetScale(0.0f);
    inventory().AddItem(0, 1);
    // The gain is not held back for later: it does not enter the queue while time stands still,
    // though the inventory keeps the item.
    EXPECT_TRUE(notes().items.empty());
    Frames(5);
    tv::Time::SetScale(1.0f);
    std::vector<Shown> shown;
    Watch(1.0f, shown);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(inventory().HaveThisItems(0, 1));
}

TEST_F(NotificationTest, TenGainsAreAllShown) {
    // Gains of one id are not merged. Nine gaps of at most 0.53125 s take under 4.8 s, so 6 s is
    // enough for all ten.
    for (int i = 0; i < 10; ++i) inventory().AddItem(300, 1);
    std::vector<Shown> shown;
    Watch(6.0f, shown);
    EXPECT_EQ(shown.size(), 10u);
}

TEST_F(NotificationTest, ANotificationWaitsThenRisesFadesAndGoes) {
    inventory().AddItem(1, 2);
    // The spacing timer starts at 0, so the queue is first looked at in the second frame.
    Frames(2);
    tv::SceneObject* note = scene().Find("HUD/Notes/Note");
    ASSERT_NE(note, nullptr);
    // The Ref answers after the notification has gone; note, rect and bg must not be used by then.
    tv::Ref<tv::SceneObject> alive(note);
    auto* rect = note->GetComponent<tv::RectTransform>();
    auto* bg = note->GetComponent<tv::Image>();
    const float startY = rect->position.y;
    EXPECT_FLOAT_EQ(startY, 10.0f) << "the template's own placement is kept";
    // These frames fall within the wait, so the position has not changed yet.
    Frames(6);
    EXPECT_FLOAT_EQ(rect->position.y, startY);
    Frames(3);
    EXPECT_GT(rect->position.y, startY);
    EXPECT_LT(bg->color.a, 0.6f);
    // The text fades in step with the background.
    EXPECT_FLOAT_EQ(note->FindChild("Count")->GetComponent<tv::Text>()->color.a, bg->color.a);
    Frames(8);
    EXPECT_FALSE(alive.IsAlive());
}

TEST_F(NotificationTest, ATooShortTimeRemovesTheNotificationInsteadOfDividingByZero) {
    auto templ = tv::Assets::Find<tv::Template>("test/items/Note");
    tv::Template shortLived = *templ;
    // Sets the field on the last component, so the one that reads the time has to stay last in the
    // template.
    shortLived.root.components.back().fields["time"] = 0.1;
    notes().itemNotificationPrefab.templ = std::make_shared<tv::Template>(shortLived);
    inventory().AddItem(1, 1);
    tv::LogCapture log;
    // Twelve frames are 0.1875 s, long enough for the notification to appear and be removed again.
    Frames(12);
    EXPECT_EQ(Count("Note"), 0);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
}  // namespace itemstest
