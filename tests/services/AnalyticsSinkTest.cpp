/*
 * Exercises two analytics sinks through the same Track and User calls: one holds events in memory
 * for other tests to query, the other appends each record as a JSON line to a file. The in-memory
 * tests send events and read them back by name or in order. The file tests parse the file again
 * from disk, mostly while the sink is still open. They share a fixture with a fixed clock, a
 * capturing log and a folder per test that is wiped before and after each run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/services/JsonlAnalyticsSink.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(CapturingAnalyticsSink, FindsEventsByNameAndFoldsUserProperties) {
    CapturingAnalyticsSink sink;
    const DateTime t = DateTime::FromCivil(2024, 3, 1, 9, 0, 0);
    sink.Track("clickEvent", t, {{"btnName", "start"}}, {{"channel", "c"}});
    sink.Track("register", t, json::object(), {{"channel", "c"}});
    sink.Track("clickEvent", t, {{"btnName", "shop"}}, {{"channel", "c"}});

    EXPECT_EQ(sink.Count("clickEvent"), 2u);
    EXPECT_EQ(sink.Count("missing"), 0u);
    // First and Last return pointers that are null when no event has the name, so only names
    // already sent are dereferenced here.
    EXPECT_EQ(sink.First("clickEvent")->properties["btnName"], "start");
    EXPECT_EQ(sink.Last("clickEvent")->properties["btnName"], "shop");
    EXPECT_EQ(sink.Last("missing"), nullptr);
    EXPECT_TRUE(sink.First("register")->properties.empty());

    // The four operations fold differently. Set-once keeps the first value (1, not 5), set keeps
    // the last (4), add sums (2 + 3 = 5), and unset makes the name read as null, the same as one
    // that was never set.
    sink.UserSetOnce({{"firstStage", 1}});
    sink.UserSetOnce({{"firstStage", 5}});
    sink.UserSet({{"stageLevel", 3}});
    sink.UserSet({{"stageLevel", 4}});
    sink.UserAdd({{"races", 2}});
    sink.UserAdd({{"races", 3}});
    sink.UserSet({{"gone", true}});
    sink.UserUnset(json::array({"gone"}));
    EXPECT_EQ(sink.UserProperty("firstStage"), 1);
    EXPECT_EQ(sink.UserProperty("stageLevel"), 4);
    EXPECT_EQ(sink.UserProperty("races"), 5);
    EXPECT_TRUE(sink.UserProperty("gone").is_null());
    EXPECT_TRUE(sink.UserProperty("never").is_null());
}

// Events are kept packed until read: whatever their values, and whenever they are read, they come
// back as they were sent, in their order, each with its own super properties.
TEST(CapturingAnalyticsSink, EventsReadBackAsSentWheneverTheyAreRead) {
    const DateTime t = DateTime::FromCivil(2024, 3, 1, 9, 0, 0);
    const std::string longText(40, 'x');
    // An ordered_json remembers insertion order, which plain json would lose by sorting keys:
    // zText must come back ahead of aEmpty. The big numbers sit at the edges of signed 32-bit and
    // unsigned 64-bit, so a narrower store would change them.
    const nlohmann::ordered_json sent[] = {
        {{"num", 3}, {"neg", -2147483648LL}, {"big", 18446744073709551615ULL}, {"f", 0.25}, {"b", false}},
        {{"zText", longText}, {"aEmpty", ""}, {"mText", "中文"}},
        nlohmann::ordered_json::object(),
        {{"nested", {{"a", 1}}}, {"after", 2}},  // not plain: kept as given
        {{"null", nullptr}},
        nlohmann::ordered_json::array({1, 2}),  // not an object: no properties
        {{"last", true}},
    };
    // With seven events, i / 4 picks the first set for events 0 to 3 and the second for 4 to 6, so
    // the super properties change partway through the stream.
    const json supers[] = {{{"channel", "c"}, {"registerDaysDist", 1}},
                           {{"channel", "c"}, {"registerDaysDist", 2}}};
    // The first pass reads only after the last Track. The second reads after every one, so a read
    // in the middle must neither lose nor reorder what follows.
    for (bool readBetween : {false, true}) {
        CapturingAnalyticsSink sink;
        for (size_t i = 0; i < std::size(sent); ++i) {
            sink.Track("e" + std::to_string(i), t.AddSeconds(static_cast<double>(i)), sent[i], supers[i / 4]);
            if (readBetween) {
                EXPECT_EQ(sink.events().size(), i + 1);
            }
        }
        const auto& events = sink.events();
        ASSERT_EQ(events.size(), std::size(sent));
        for (size_t i = 0; i < events.size(); ++i) {
            const CapturedEvent& e = events[i];
            EXPECT_EQ(e.event, "e" + std::to_string(i));
            EXPECT_EQ(e.time, t.AddSeconds(static_cast<double>(i)));
            EXPECT_EQ(e.superProperties, supers[i / 4]) << i;
            // The expectation is rebuilt as plain json for the value comparison, with the key
            // order collected beside it. For the array at index 5 both stay empty.
            json expected = json::object();
            std::vector<std::string> order;
            if (sent[i].is_object())
                for (const auto& [key, value] : sent[i].items()) {
                    expected[key] = json(value);
                    order.push_back(key);
                }
            EXPECT_EQ(e.properties, expected) << i << " readBetween " << readBetween;
            EXPECT_EQ(e.propertyOrder, order) << i;
            // Number comparison in nlohmann::json ignores the kind of number, so 3 equals 3.0.
            // Checking type() as well catches an integer that came back as a float.
            for (const auto& [key, value] : expected.items())
                EXPECT_EQ(e.properties.at(key).type(), value.type()) << i << " " << key;
        }
        sink.Clear();
        EXPECT_TRUE(sink.events().empty());
        sink.Track("again", t, {{"k", 1}}, supers[0]);
        EXPECT_EQ(sink.Count("again"), 1u);
        EXPECT_EQ(sink.Count("e0"), 0u);
    }
}

class JsonlAnalyticsSinkTest : public testing::Test {
  protected:
    void SetUp() override {
        // The folder carries the test's name so that tests of this fixture don't read each other's
        // files, and it is removed first in case an aborted run left one behind.
        dir = fs::path(testing::TempDir()) /
              ("analytics_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        // The zero offset makes local time equal UTC, which is why user records are expected at
        // 18:00 for a clock at 10:00.
        clock.SetNow(DateTime::FromCivil(2024, 5, 6, 10, 0, 0), 0);
        log.SetCapture(true);
        log.SetEchoLevel(LogLevel::Error);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A file that can't be opened yields no lines, while a line cut short makes json::parse throw
    // and fails the test.
    std::vector<json> Lines(const fs::path& path) const {
        std::vector<json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    fs::path Events() const { return dir / "analytics" / "events.jsonl"; }

    fs::path dir;
    Clock clock;
    Log log;
};

TEST_F(JsonlAnalyticsSinkTest, WritesOneObjectPerLineFlushedAtOnce) {
    JsonlAnalyticsSink sink(dir, clock, log);
    sink.Track("currency_in", DateTime::FromCivil(2024, 5, 6, 18, 0, 0),
               {{"currency_num", 30}, {"currency_reason", "结算金币收入"}}, {{"registerDaysDist", 2}});
    sink.Track("register", DateTime::FromCivil(2024, 5, 6, 18, 0, 1), json::object(), json::object());
    sink.UserSet({{"stageLevel", 3}});
    sink.UserAdd({{"races", 1}});

    // Read while the sink is still open: every line is already on disk.
    const auto lines = Lines(Events());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], json({{"event", "currency_in"},
                              {"time", "2024-05-06 18:00:00"},
                              {"properties", {{"currency_num", 30}, {"currency_reason", "结算金币收入"}}},
                              {"super_properties", {{"registerDaysDist", 2}}}}));
    EXPECT_TRUE(lines[1]["properties"].is_object() && lines[1]["properties"].empty());
    // User records are stamped in the same zone as events: UTC + 8 h.
    EXPECT_EQ(lines[2], json({{"user_set", {{"stageLevel", 3}}}, {"time", "2024-05-06 18:00:00"}}));
    EXPECT_EQ(lines[3]["user_add"]["races"], 1);
}

TEST_F(JsonlAnalyticsSinkTest, InvalidTextInAPropertyIsWrittenNotThrown) {
    JsonlAnalyticsSink sink(dir, clock, log);
    // The byte 0xff can't occur in UTF-8, and nlohmann's dump throws on such text by default. The
    // sink has to write a line that still parses.
    EXPECT_NO_THROW(
        sink.Track("clickEvent", DateTime(), {{"btnName", std::string("bad\xff")}}, json::object()));
    ASSERT_EQ(Lines(Events()).size(), 1u);
}

TEST_F(JsonlAnalyticsSinkTest, RotatesAtTheSizeLimitKeepingAFewOldFiles) {
    JsonlAnalyticsSink sink(dir, clock, log, {.maxFileBytes = 300, .keepOldFiles = 2});
    for (int i = 0; i < 40; ++i) sink.Track("e", DateTime(), {{"i", i}}, json::object());

    // A higher number means an older file. With two old files kept, forty events push the earliest
    // ones out, so events.3.jsonl must not appear.
    const auto current = Lines(Events());
    const auto older = Lines(dir / "analytics" / "events.1.jsonl");
    const auto oldest = Lines(dir / "analytics" / "events.2.jsonl");
    EXPECT_FALSE(fs::exists(dir / "analytics" / "events.3.jsonl"));
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(oldest.empty());
    EXPECT_EQ(current.back()["properties"]["i"], 39);
    // Files hold consecutive, newest-last runs of events.
    EXPECT_EQ(older.back()["properties"]["i"].get<int>() + 1, current.front()["properties"]["i"].get<int>());
    EXPECT_EQ(oldest.back()["properties"]["i"].get<int>() + 1, older.front()["properties"]["i"].get<int>());
    // The limit is a ceiling for finished files too, so rotation has to happen before the line
    // that would cross it.
    for (const auto& file : {Events(), dir / "analytics" / "events.1.jsonl"})
        EXPECT_LE(fs::file_size(file), 300u);
}

TEST_F(JsonlAnalyticsSinkTest, SizeLimitCountsWhatEarlierRunsWrote) {
    {
        // The inner scope destroys the first sink, so the next one starts on a file that already
        // has two lines.
        JsonlAnalyticsSink sink(dir, clock, log, {.maxFileBytes = 200});
        for (int i = 0; i < 2; ++i) sink.Track("first_run", DateTime(), {{"i", i}}, json::object());
    }
    ASSERT_FALSE(fs::exists(dir / "analytics" / "events.1.jsonl"));
    JsonlAnalyticsSink sink(dir, clock, log, {.maxFileBytes = 200});
    // A sink that counted from zero would append this line to the old file. Counting the existing
    // bytes moves the two earlier lines to events.1.jsonl first.
    sink.Track("second_run", DateTime(), json::object(), json::object());
    EXPECT_EQ(Lines(dir / "analytics" / "events.1.jsonl").size(), 2u);
    ASSERT_EQ(Lines(Events()).size(), 1u);
    EXPECT_EQ(Lines(Events())[0]["event"], "second_run");
}

TEST_F(JsonlAnalyticsSinkTest, WriteFailureIsLoggedOnceAndNeverThrows) {
    // A folder where the file should be: every open fails.
    fs::create_directories(Events());
    JsonlAnalyticsSink sink(dir, clock, log);
    // Five events and one user record make six failed writes, yet the log may hold just one error.
    for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(sink.Track("e", DateTime(), json::object(), json::object()));
    EXPECT_NO_THROW(sink.UserSet({{"a", 1}}));
    int errors = 0;
    for (const auto& line : log.Captured())
        errors += line.find("analytics: cannot open") != std::string::npos;
    EXPECT_EQ(errors, 1);

    // Once the disk is usable again the next event is written.
    fs::remove(Events());
    // The same sink object recovers, so an earlier failure must not stop it from trying to open
    // the file again.
    sink.Track("back", DateTime(), json::object(), json::object());
    ASSERT_EQ(Lines(Events()).size(), 1u);
    EXPECT_TRUE(log.Contains("writing to"));
}

}  // namespace
}  // namespace fr
