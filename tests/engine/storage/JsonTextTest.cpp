// The nesting bound in front of every JSON parse of outside text.
#include "engine/storage/JsonText.h"

#include <gtest/gtest.h>

namespace {

std::string Nested(int levels, char open, char close) {
    return std::string(static_cast<size_t>(levels), open) +
           std::string(static_cast<size_t>(levels), close);
}

}  // namespace

TEST(JsonTextTest, NestingPastTheBoundIsRefusedBeforeParsing) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"arrays at the bound", Nested(engine::kMaxJsonDepth, '[', ']'), true},
        {"arrays past the bound", Nested(engine::kMaxJsonDepth + 1, '[', ']'), false},
        {"objects past the bound",
         [] {
             std::string s;
             for (int i = 0; i <= engine::kMaxJsonDepth; ++i)
                 s += "{\"a\":";
             return s + "1" + std::string(engine::kMaxJsonDepth + 1, '}');
         }(),
         false},
        {"brackets inside strings do not count", "[\"" + Nested(100000, '[', ']') + "\"]", true},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '[') + "\"]",
         true},
        {"a deep unclosed document", std::string(1'000'000, '['), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        nlohmann::json doc = engine::ParseJson(c.text, error);
        EXPECT_EQ(error.empty(), c.accepted) << error;
        EXPECT_EQ(doc.is_discarded(), !c.accepted);
    }
    std::string error;
    EXPECT_TRUE(engine::ParseJson("{\"a\": ", error).is_discarded());
    EXPECT_EQ(error, "not valid JSON");
}
