#include <gtest/gtest.h>

#include "log_error.h"
#include "ordered_json_reader.h"

using namespace ovra::logger;

// The linear reader must give exactly what nlohmann's ordered parser gives, so that a history
// rewritten after it is byte for byte the one the slower reader produced.
TEST(OrderedJsonReader, MatchesTheOrderedParserByteForByte)
{
    const char* const cases[] = {
        R"({})",
        R"({"b":{"name":"x","id":"b","path":"/p","time":"t"},"a":{"time":"t","name":"y"}})",
        // A repeated member keeps its first place and its last value, at every depth.
        R"({"a":1,"b":2,"a":{"z":1,"y":2,"z":3},"c":[1,{"q":0,"p":1}]})",
        R"({"n":null,"t":true,"f":false,"i":-3,"u":18446744073709551615,"d":1.5e300,"s":"\u00e9\ud83d\ude00\n"})",
        R"([3,{"b":1,"a":2},[]])",
        R"("text")",
        R"(  {"x" : [ ] , "y" : { } }  )",
    };
    for (const char* text : cases) {
        const auto expected = nlohmann::ordered_json::parse(text);
        const auto got = readOrderedJson(QByteArray(text), "History");
        EXPECT_EQ(got.dump(), expected.dump()) << text;
    }
}

TEST(OrderedJsonReader, DamagedTextThrowsWithTheParsersReason)
{
    for (const char* text : {"", "{", R"({"a":})", R"({"a":1} x)", "\xff"}) {
        std::string expected;
        try {
            (void)nlohmann::ordered_json::parse(text);
        } catch (const nlohmann::json::exception& error) {
            expected = std::string("History is not valid JSON: ") + error.what();
        }
        try {
            (void)readOrderedJson(QByteArray(text), "History");
            ADD_FAILURE() << "no error for " << text;
        } catch (const LogError& error) {
            EXPECT_EQ(error.what(), expected) << text;
        }
    }
}
