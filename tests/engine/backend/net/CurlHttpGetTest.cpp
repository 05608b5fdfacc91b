// A machine without libcurl: the fetch fails with the reason and what to install, and the game
// goes on (the remote configuration then keeps its defaults, as for any failed fetch).
#include "engine/backend/net/CurlHttpGet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/sdk/HttpGet.h"

namespace {

// The library is loaded once per process, so the check runs in a fresh copy of the test program
// ("threadsafe" starts the program anew instead of forking this one, which may have loaded it).
TEST(CurlHttpGetTest, AMissingLibraryFailsTheFetchWithTheReason) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool chosen = engine::sdk::SetCurlLibraryName("libpw-no-such-curl.so.4");
            for (int attempt = 1; attempt <= 2; ++attempt) {
                auto get = engine::sdk::HttpGet::Start("http://127.0.0.1:9/config.json", 1);
                const bool done = get->Poll();
                std::fprintf(stderr, "[%d chosen=%d done=%d ok=%d] %s\n", attempt, chosen, done,
                             get->ok(), get->error().c_str());
            }
            const bool later = engine::sdk::SetCurlLibraryName("libcurl.so.4");
            std::fprintf(stderr, "later=%d\n", later);
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "\\[1 chosen=1 done=1 ok=0\\] cannot load libcurl \\(libpw-no-such-curl\\.so\\.4: "
        "[^)]+\\); "
        "install libcurl4\n"
        "\\[2 chosen=1 done=1 ok=0\\] cannot load libcurl \\(libpw-no-such-curl\\.so\\.4: "
        "[^)]+\\); "
        "install libcurl4\n"
        "later=0");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
