// The console's `buttons` and `press` on the craft screen's rows: every row a pointer could
// press has a path of its own, and pressing that path crafts that row's recipe.
#include <set>

#include "app/Console.h"
#include "crafting/CampFixture.h"

namespace craftingtest {
namespace {

using Json = nlohmann::ordered_json;

class ConsoleButtonsTest : public CampFixture {
protected:
    void SetUp() override { ASSERT_TRUE(loaded); }
    Json Run(const std::string& line) { return console.Execute(line); }

    Thornvale::Console console{engine, {[this](float dt) { engine.RunFrame(dt); }, nullptr}};
};

TEST_F(ConsoleButtonsTest, RowsListedUnderPathsOfTheirOwnAndPressedThroughThem) {
    inventory().AddItem(301, 1);
    hud().CraftButton();
    const Json reply = Run("buttons");
    ASSERT_TRUE(reply["ok"].get<bool>()) << reply.dump();
    std::set<std::string> paths;
    std::vector<Json> rows;
    for (const Json& b : reply["buttons"]) {
        paths.insert(b["path"].get<std::string>());
        if (b["handler"] == "Craft") rows.push_back(b);
    }
    EXPECT_EQ(paths.size(), reply["buttons"].size()) << "paths are unique";
    // The HUD is hidden under the craft screen, so only the screen's buttons count.
    for (const std::string& p : paths) EXPECT_EQ(p.rfind("Craft/", 0), 0u) << p;
    ASSERT_EQ(rows.size(), 3u) << reply.dump();
    EXPECT_EQ(rows[0]["path"], "Craft/List/Content/Row[0]/Button");
    EXPECT_EQ(rows[2]["path"], "Craft/List/Content/Row[2]/Button");
    EXPECT_EQ(rows[0]["text"], "Craft");
    EXPECT_EQ(rows[0]["arg"], nullptr);
    EXPECT_EQ(rows[0]["interactable"], false) << "the tool needs A and B";
    EXPECT_EQ(rows[2]["interactable"], true) << "the piece needs one B";

    // The third row's recipe, and no other, is crafted.
    EXPECT_TRUE(Run("press Craft/List/Content/Row[2]/Button")["ok"].get<bool>());
    EXPECT_EQ(Held(5), 4);
    EXPECT_EQ(Held(101), 0);
    const Json refused = Run("press Craft/List/Content/Row[0]/Button");
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_NE(refused["error"].get<std::string>().find("not interactable"), std::string::npos) << refused.dump();
    EXPECT_FALSE(Run("press Craft/List/Content/Row[3]/Button")["ok"].get<bool>());

    // The dump says the same of the rows.
    const Json dump = Run("dump");
    EXPECT_EQ(dump["craft"]["open"], true);
    EXPECT_EQ(dump["craft"]["station"], "hand");
    ASSERT_EQ(dump["craft"]["rows"].size(), 3u);
    EXPECT_EQ(dump["craft"]["rows"][0]["components"], "3 A, 2 B");
    EXPECT_EQ(dump["craft"]["rows"][2]["product"], 5);
    EXPECT_EQ(dump["craft"]["rows"][2]["enabled"], false) << "the last B went into the pieces";
}

}  // namespace
}  // namespace craftingtest
