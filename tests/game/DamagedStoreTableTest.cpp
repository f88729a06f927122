// A table of damaged stores, each planted over a good save: files cut short or made of random
// bytes, values of the wrong kind, missing keys, numbers too big for their member or for any
// double, texts that are not UTF-8, wrong markers, deep nesting and a 50 MB value. Every one
// ends in a new game that plays and saves, the damaged store kept beside the new one byte for
// byte, and exactly one warning.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/game/DamagedStoreFixture.h"

namespace savetest {
namespace {

// Builds a table of damage recipes and runs one test over each. A recipe either makes a new value
// for one key from the good value, or makes a new file from the good file's bytes; whether `file`
// is set decides which path the test takes. Every run writes a good save, damages it, starts the
// game under a log capture, checks the new game, the kept copy and the single warning, then plays
// and saves. Recipes hold functions, not finished data, because the good save exists only once a
// test has run the game.
struct StoreDamage {
    std::string name;
    // The key whose value is replaced, or empty when the file itself is damaged.
    std::string key;
    // The new value made from the good one (none deletes the key).
    std::function<std::optional<Raw>(const std::string& good)> value;
    // The damaged file made from the good file's bytes.
    std::function<std::string(const std::string& file)> file;
    // A telling part of the one warning.
    std::string fault;
};

// `good` with the member at JSON pointer `path` set to the JSON text `literal` (removed when null).
std::string Edit(const std::string& good, const std::string& path, const char* literal) {
    // The ordered kind keeps the members in the order of the good text, so the result differs from
    // it only at `path`.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(good);
    const nlohmann::ordered_json::json_pointer at(path);
    if (!literal) {
        // Erasing by name works on objects only, so a path to be removed must end in a member's
        // name and not in a list index.
        j[at.parent_pointer()].erase(at.back());
        return j.dump();
    }
    // A literal such as `NaN` or `1e400` cannot be held as a JSON value, so a marker string takes
    // its place until the document is text again.
    j[at] = "@@literal@@";
    std::string text = j.dump();
    // The marker's 11 characters and its two quotes make the 13 replaced. With `1e400` for
    // `/health`, `"health":"@@literal@@"` becomes `"health":1e400`, a bare number.
    text.replace(text.find("\"@@literal@@\""), 13, literal);
    return text;
}

std::string RandomBytes(size_t n, unsigned seed) {
    // The standard fixes this generator's output, so a seed gives the same bytes on every platform
    // and a failing case can be repeated.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::vector<StoreDamage> AllDamages() {
    std::vector<StoreDamage> out;
    // The three helpers build on each other: `member` edits a record and hands it to `text`, which
    // stores the result as a text through `value`. The null `file` sends the recipe down the
    // single-value path of the test.
    auto value = [&](std::string name, std::string key, std::function<std::optional<Raw>(const std::string&)> f,
                     std::string fault) { out.push_back({std::move(name), std::move(key), std::move(f), nullptr, std::move(fault)}); };
    auto text = [&](std::string name, std::string key, std::function<std::string(const std::string&)> f, std::string fault) {
        value(std::move(name), std::move(key), [f](const std::string& g) { return Raw::Text(f(g)); }, std::move(fault));
    };
    // `path` is copied into the lambda, but `literal` is kept as a bare pointer. It must point to
    // a string literal, since the recipe runs long after this function has returned.
    auto member = [&](std::string name, std::string key, std::string path, const char* literal, std::string fault) {
        text(std::move(name), std::move(key), [path, literal](const std::string& g) { return Edit(g, path, literal); },
             std::move(fault));
    };

    // Whole records, the same damage to each of the three.
    const char* records[] = {"player", "inventory", "world"};
    for (int r = 0; r < 3; ++r) {
        const std::string key = std::to_string(r);
        // This phrase serves twice, in the test's name and in the expected warning, as in `player
        // record (key "0") is missing`.
        const std::string named = std::string(records[r]) + " record (key \"" + key + "\")";
        const std::string unread = named + " does not read";
        value(named + " missing", key, [](const std::string&) { return std::nullopt; }, named + " is missing");
        value(named + " an integer", key, [](const std::string&) { return Raw::Int(5); }, named + " is not a text");
        value(named + " a real", key, [](const std::string&) { return Raw::Real(0.5); }, named + " is not a text");
        // The blob holds the good record's very bytes, so only its kind in the file is wrong.
        value(named + " a blob", key, [](const std::string& g) { return Raw::Blob(g); }, named + " is not a text");
        // Apart from the empty text these are whole JSON documents, but none is an object, so
        // parsing without error is not enough to accept a record.
        for (const char* other : {"", "null", "[]", "42", "\"text\"", "true"}) {
            text(named + " is " + (*other ? other : "empty"), key, [other](const std::string&) { return other; }, unread);
        }
        for (int quarter = 1; quarter <= 3; ++quarter) {
            // Multiplying before dividing keeps the quarters apart: 200 bytes give 50, 100 and
            // 150, whereas `quarter / 4` alone would be 0 each time.
            text(named + " cut to " + std::to_string(quarter) + " quarters", key,
                 [quarter](const std::string& g) { return g.substr(0, g.size() * quarter / 4); }, unread);
        }
        text(named + " cut to one byte", key, [](const std::string& g) { return g.substr(0, 1); }, unread);
        text(named + " short of its last byte", key, [](const std::string& g) { return g.substr(0, g.size() - 1); }, unread);
        text(named + " with a trailing byte", key, [](const std::string& g) { return g + "x"; }, unread);
        // Adding `r` to the seed gives each record its own random bytes.
        text(named + " of random bytes", key, [r](const std::string&) { return RandomBytes(64, 100 + r); }, unread);
        text(named + " led by byte FF", key, [](const std::string& g) { return "\xff" + g; }, unread);
        // Dropping the opening brace and writing a new one with an extra member leaves the rest of
        // the record whole, so the bad name is its only fault. C0 AF is a two-byte form of the
        // slash, which UTF-8 forbids because one byte is enough.
        text(named + " with an overlong slash in a name", key,
             [](const std::string& g) { return "{\"\xc0\xaf\":1," + g.substr(1); }, unread);
        // ED A0 80 would encode U+D800, a surrogate, which UTF-8 does not allow.
        text(named + " with a surrogate in a name", key,
             [](const std::string& g) { return "{\"\xed\xa0\x80\":1," + g.substr(1); }, unread);
        // Here the text is plain ASCII and the fault appears only once the escape is decoded, so a
        // check of the raw bytes alone would let it through.
        text(named + " with an escaped lone surrogate", key,
             [](const std::string& g) { return "{\"\\ud800\":1," + g.substr(1); }, unread);
        // E2 opens a three-byte sequence and the text ends after two of them.
        text(named + " ending in a cut sequence", key, [](const std::string& g) { return g + "\xe2\x82"; }, unread);
        // The brackets balance, so this is well-formed JSON that is simply no record. A reader
        // that recursed once per level could run out of stack before finding that out.
        text(named + " nested 100000 lists deep", key,
             [](const std::string&) { return std::string(100000, '[') + std::string(100000, ']'); }, unread);
        text(named + " nested 100000 deep and never closed", key,
             [](const std::string&) { return std::string(100000, '['); }, unread);
    }

    // Player members.
    for (const char* m : {"position", "rotation", "health", "sat", "toolId", "armorId"}) {
        member(std::string("player ") + m + " missing", "0", std::string("/") + m, nullptr,
               std::string("member \"") + m + "\" is missing");
        member(std::string("player ") + m + " a text", "0", std::string("/") + m, "\"x\"",
               std::string("member \"") + m + "\" is not");
    }
    // The literals are JSON text, so they can go beyond any C++ type. `1e39` fits a double but not
    // a float, whose limit is about 3.4e38, while `1e400` fits neither and fails in the parser.
    // `3.4e38` still fits a float and so gets as far as the check against the world's bounds.
    const struct {
        const char* name;
        const char* path;
        const char* literal;
        const char* fault;
    } numbers[] = {
        {"player x past the float range", "/position/x", "1e39", "\"position.x\" is not a finite 32-bit number"},
        {"player y past the double range", "/position/y", "1e400", "number overflow"},
        {"player z minus infinity", "/position/z", "-Infinity", "does not read"},
        {"player x NaN", "/position/x", "NaN", "does not read"},
        {"player x outside the world", "/position/x", "100001", "\"position\" is outside the world"},
        {"player y far below the world", "/position/y", "-2e5", "\"position\" is outside the world"},
        {"player z near the float limit", "/position/z", "3.4e38", "\"position\" is outside the world"},
        {"player rotation of zero length", "/rotation", R"({"x":0,"y":0,"z":0,"w":0})", "is not a rotation"},
        {"player rotation w past the float range", "/rotation/w", "1e39", "\"rotation.w\" is not a finite"},
        {"player health past the int range", "/health", "2147483648", "\"health\" is out of range"},
        {"player health below the int range", "/health", "-2147483649", "\"health\" is out of range"},
        {"player health past the double range", "/health", "1e400", "number overflow"},
        {"player sat with a fraction", "/sat", "1.5", "\"sat\" is not a whole number"},
        {"player tool id past 64 bits signed", "/toolId", "10000000000000000000", "\"toolId\" is out of range"},
        {"player armour id a huge negative", "/armorId", "-1e300", "\"armorId\" is not a whole number"},
    };
    // The whole numbers sit just past a limit where they can: 2147483648 is one above the largest
    // 32-bit int and -2147483649 one below the smallest. 10000000000000000000 is above the signed
    // 64-bit limit of about 9.22e18 but still fits 64 bits unsigned.
    for (const auto& n : numbers) member(n.name, "0", n.path, n.literal, n.fault);

    // Inventory members: the lists may be absent, but not of another form.
    member("inventory blocks a text", "1", "/_blockCells", "\"x\"", "\"_blockCells\" is not a list");
    member("inventory tools an object", "1", "/_toolCells", "{}", "\"_toolCells\" is not a list");
    // The list itself has the right form here, so the warning has to name the entry, by its index.
    member("inventory items of numbers", "1", "/_itemCells", "[1]", "\"_itemCells[0]\" is not");
    // Paths through index 0 need a first entry in the list. `GoodText` puts one stack in each of
    // the three lists for this; emptying one there would break these edits.
    member("inventory cell id a text", "1", "/_blockCells/0/id", "\"x\"", "\"_blockCells[0].id\" is not");
    // `1e10` is a whole number and fits a double, so it fails at the int range; `-1e999` on the
    // next row already fails in the parser.
    member("inventory cell count past the int range", "1", "/_toolCells/0/count", "1e10", "out of range");
    member("inventory cell count past the double range", "1", "/_itemCells/0/count", "-1e999", "number overflow");
    member("inventory cell count missing", "1", "/_itemCells/0/count", nullptr, "\"_itemCells[0].count\" is missing");
    member("inventory cell id missing", "1", "/_blockCells/0/id", nullptr, "\"_blockCells[0].id\" is missing");

    // World members.
    member("world hour missing", "2", "/hour", nullptr, "\"hour\" is missing");
    member("world hour a text", "2", "/hour", "\"noon\"", "\"hour\" is not");
    member("world hour past the double range", "2", "/hour", "1e400", "number overflow");
    member("world hour past the int range", "2", "/hour", "2147483648", "\"hour\" is out of range");
    member("world objects a text", "2", "/storedObjects", "\"x\"", "\"storedObjects\" is not a list");
    // 40000 would fit 16 bits unsigned but is above 32767, the signed limit, so it must be refused
    // and not wrapped to a negative id.
    member("world object id past 16 bits", "2", "/storedObjects/0/_id", "40000", "\"storedObjects[0]._id\" is out of range");
    member("world object id missing", "2", "/storedObjects/0/_id", nullptr, "\"storedObjects[0]._id\" is missing");
    member("world object position missing", "2", "/storedObjects/0/pos", nullptr, "\"storedObjects[0].pos\" is missing");
    member("world object x a text", "2", "/storedObjects/0/pos/x", "\"x\"", "\"storedObjects[0].pos.x\" is not");
    member("world object y past the float range", "2", "/storedObjects/0/pos/y", "-1e39", "is not a finite 32-bit");
    // `2e5` is an ordinary float, unlike the `-1e39` above, so only the world's bounds can refuse
    // it.
    member("world object outside the world", "2", "/storedObjects/0/pos/z", "2e5", "\"storedObjects[0].pos\" is outside the world");

    // The record count.
    const struct {
        const char* name;
        std::optional<Raw> value;
        const char* fault;
    } counts[] = {
        {"count missing", std::nullopt, "\"jc\" is missing"},
        {"count 0", Raw::Int(0), "\"jc\" is 0, below 3"},
        {"count 1", Raw::Int(1), "\"jc\" is 1, below 3"},
        {"count 2", Raw::Int(2), "\"jc\" is 2, below 3"},
        {"count -1", Raw::Int(-1), "\"jc\" is -1, below 3"},
        {"count past the int range", Raw::Int(2147483648LL), "\"jc\" is 2147483648, past the int range"},
        {"count 2 to the 40", Raw::Int(int64_t{1} << 40), "past the int range"},
        {"count the lowest 64-bit integer", Raw::Int(INT64_MIN), "below 3"},
        {"count a text", Raw::Text("3"), "\"jc\" is not an integer"},
        {"count a real", Raw::Real(3.0), "\"jc\" is not an integer"},
        {"count a blob", Raw::Blob("\x03"), "\"jc\" is not an integer"},
    };
    // The kind matters as well as the amount: a text "3" and a real 3.0 are refused although both
    // read as three. The lowest 64-bit integer is reported as below 3, not as past the int range.
    for (const auto& c : counts) {
        // The lambda takes its own copy, because the recipes outlive this local array.
        const std::optional<Raw> v = c.value;
        value(c.name, "jc", [v](const std::string&) { return v; }, c.fault);
    }

    // The marker, with every record whole.
    const struct {
        const char* name;
        std::optional<Raw> value;
        const char* fault;
    } markers[] = {
        {"marker missing", std::nullopt, "\"wasSaved\" is missing"},
        {"marker the integer 1", Raw::Int(1), "\"wasSaved\" is not a text"},
        {"marker the integer 0", Raw::Int(0), "\"wasSaved\" is not a text"},
        {"marker capitalised", Raw::Text("WasSaved"), "\"wasSaved\" holds another text"},
        {"marker empty", Raw::Text(""), "\"wasSaved\" holds another text"},
        {"marker with a trailing space", Raw::Text("wasSaved "), "\"wasSaved\" holds another text"},
        {"marker with byte FF", Raw::Text("wasSaved\xff"), "\"wasSaved\" holds another text"},
        {"marker a real", Raw::Real(1.0), "\"wasSaved\" is not a text"},
        {"marker a blob", Raw::Blob("wasSaved"), "\"wasSaved\" is not a text"},
    };
    // The marker must match to the byte: another case, a trailing space or one extra byte each
    // count as another text. The blob has the right bytes but the wrong kind.
    for (const auto& m : markers) {
        const std::optional<Raw> v = m.value;
        value(m.name, "wasSaved", [v](const std::string&) { return v; }, m.fault);
    }

    // One 50 MB value where a position belongs.
    text("player position a 50 MB text", "0",
         [](const std::string& g) { return Edit(g, "/position", ("\"" + std::string(50u << 20, 'x') + "\"").c_str()); },
         "member \"position\" is not");

    // The file itself: cut short, overwritten, or random from the first byte.
    auto file = [&](std::string name, std::function<std::string(const std::string&)> f) {
        // The empty key and null `value` mark damage to the file as a whole. These recipes share
        // one expected warning, that the store was moved aside.
        out.push_back({std::move(name), "", nullptr, std::move(f), "moved aside"});
    };
    // The lengths sit around borders of the SQLite format: the 16-byte magic, the 100-byte header
    // and the 4096-byte page. The longest, 8191, is one less than the smallest good file the test
    // accepts, so each cut really removes something.
    for (size_t n : {1, 15, 16, 17, 50, 99, 100, 101, 511, 512, 1024, 2048, 4095, 4097, 6000, 8191}) {
        file("file cut to " + std::to_string(n) + " bytes", [n](const std::string& f) { return f.substr(0, n); });
    }
    // The good file has at least 8192 bytes, so the subtraction cannot wrap and at least 4096
    // remain.
    file("file short of its last page", [](const std::string& f) { return f.substr(0, f.size() - 4096); });
    for (size_t n : {1, 100, 4096, 12288}) {
        file("file of " + std::to_string(n) + " random bytes", [n](const std::string&) { return RandomBytes(n, 7 + n); });
    }
    file("file of 4096 zero bytes", [](const std::string&) { return std::string(4096, '\0'); });
    // The length 16 is given because the magic ends in a zero byte. Without it the string would
    // stop at 15 and shift the rest of the file by one.
    file("file with another magic", [](const std::string& f) { return std::string("SQLite format 4\0", 16) + f.substr(16); });
    // Bytes 16 and 17 of the header hold the page size, high byte first. In this format a stored 1
    // stands for 65536, which does not match how the file is laid out. The length 2 keeps the
    // leading zero byte.
    file("file with a page size of 1", [](const std::string& f) { return f.substr(0, 16) + std::string("\x00\x01", 2) + f.substr(18); });
    // The file keeps its length and its first 4096 bytes, so the header still looks good and the
    // damage shows only when the second page is read.
    file("file with its second page zeroed",
         [](const std::string& f) { return f.substr(0, 4096) + std::string(4096, '\0') + f.substr(8192); });
    file("file with its second page random",
         [](const std::string& f) { return f.substr(0, 4096) + RandomBytes(4096, 99) + f.substr(8192); });
    // 100 header bytes and 3996 random ones make up the first 4096, so the later pages stay where
    // they were.
    file("file with its schema page random past the header",
         [](const std::string& f) { return f.substr(0, 100) + RandomBytes(3996, 98) + f.substr(4096); });
    return out;
}

// The fixture already brings the test base class, so only the parameter interface is added;
// `TestWithParam` would bring in that base a second time.
class DamagedStoreTable : public DamagedStoreFixture, public ::testing::WithParamInterface<StoreDamage> {};

TEST_P(DamagedStoreTable, EndsInAPlayableNewGameWithTheStoreKeptAndOneWarning) {
    const StoreDamage& d = GetParam();
    WriteGoodSave();
    if (d.file) {
        // The shared store is closed before its file is replaced, so that the next start opens the
        // damaged bytes and not a store already held open.
        tv::Prefs::CloseShared();
        const std::string good = ReadFile(StoreFile());
        // The cuts reach 8191 bytes and two recipes rewrite bytes 4096 to 8191. On a shorter file
        // they would damage nothing or change its length.
        ASSERT_GE(good.size(), 8192u) << "the good store is smaller than the damage expects";
        const std::string damaged = d.file(good);
        WriteFile(StoreFile(), damaged);
        // The capture begins after the good save has been made, so only warnings of the damaged
        // start are counted.
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        ExpectNewGame();
        const auto warnings = log.Warnings();
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find(d.fault), std::string::npos) << warnings[0];
        std::vector<std::string> kept;
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            const std::string name = e.path().filename().string();
            // SQLite names a rollback journal after its database with `-journal` added. Such a
            // file beside the moved store would match the prefix too and make the count two.
            if (name.rfind("prefs.sqlite3.damaged-", 0) == 0 && name.find("-journal") == std::string::npos) {
                kept.push_back(e.path().string());
            }
        }
        ASSERT_EQ(kept.size(), 1u);
        // Comparing inside `EXPECT_TRUE` keeps a failure from printing both files' bytes.
        EXPECT_TRUE(ReadFile(kept[0]) == damaged) << "the damaged file was changed";
    } else {
        // Keys "0" to "2" pick their own record as the good text. "jc" and "wasSaved" fall back to
        // record 0, which does no harm because their functions ignore the argument.
        const int record = d.key.size() == 1 && d.key[0] >= '0' && d.key[0] <= '2' ? d.key[0] - '0' : 0;
        // A recipe that returns no value makes `Put` delete the row, which is how the missing
        // cases come about.
        Put(d.key, d.value(GoodText(record)));
        tv::LogCapture log;
        ASSERT_TRUE(EnterGame());
        ExpectNewGameAndAWholeCopy(log, d.fault);
    }
    // Both paths end here: the new game must save over the damaged store, and the start after that
    // must give no warning.
    ExpectPlayableAndSaveable();
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStoreTable, ::testing::ValuesIn(AllDamages()), [](const auto& info) {
    // Test names may hold only letters, digits and underscores and must differ from each other, so
    // new entries have to stay distinct after this replacement. "count 1" and "count -1" do, as
    // `count_1` and `count__1`.
    std::string name = info.param.name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// The table is as wide as it claims.
TEST(DamagedStoreTableSize, HoldsAtLeastAHundredStores) { EXPECT_GE(AllDamages().size(), 100u); }

}  // namespace
}  // namespace savetest
