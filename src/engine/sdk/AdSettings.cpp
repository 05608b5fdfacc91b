// Simulated ad behaviour: the settings file and the --ads override.
#include "engine/sdk/AdSettings.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/sdk/DamagedFile.h"
#include "engine/sdk/SdkRuntime.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonText.h"

namespace engine::sdk {
namespace {

bool Apply(AdSettings& s, const std::string& key, const std::string& value, std::string& error) {
    std::optional<double> v = ParseDecimal(value);
    if (!v) {
        error = "'" + key + "' needs a number, got '" + value + "'";
        return false;
    }
    auto chance = [&](double& field) {
        if (*v < 0 || *v > 1) {
            error = "'" + key + "' is a chance between 0 and 1, got '" + value + "'";
            return false;
        }
        field = *v;
        return true;
    };
    if (key == "fill") return chance(s.fill);
    if (key == "fail") return chance(s.fail);
    if (key == "latency" || key == "countdown" || key == "revenue") {
        if (*v < 0 || *v > 3600) {
            error = "'" + key + "' needs a value from 0 to 3600, got '" + value + "'";
            return false;
        }
        (key == "latency" ? s.latency : key == "countdown" ? s.countdown : s.revenue) = *v;
        return true;
    }
    if (key == "seed" || key == "thread") {
        if (*v < 0 || *v != std::floor(*v) || *v > 1e15) {
            error = "'" + key + "' needs a whole number, got '" + value + "'";
            return false;
        }
        if (key == "seed")
            s.seed = static_cast<std::uint64_t>(*v);
        else
            s.thread = *v != 0;
        return true;
    }
    error = "unknown key '" + key + "' (fill, fail, latency, seed, countdown, thread, revenue)";
    return false;
}

}  // namespace

std::optional<double> ParseDecimal(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;  // from_chars refuses a leading plus
    // strtod rather than from_chars: the web build's standard library has no floating-point
    // from_chars. What from_chars refuses stays refused: a second sign, blanks, hexadecimal.
    const std::string digits(first, last);
    if (digits.empty() || digits[0] == '+' || std::isspace(static_cast<unsigned char>(digits[0])) ||
        digits.find_first_of("xX") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(digits.c_str(), &end);
    if (errno == ERANGE || end != digits.c_str() + digits.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool AdSettings::ApplyOverrides(const std::string& overrides, std::string& error) {
    AdSettings next = *this;
    std::stringstream in(overrides);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "'" + item + "' is not key=value";
            return false;
        }
        if (!Apply(next, item.substr(0, eq), item.substr(eq + 1), error)) return false;
    }
    *this = next;
    return true;
}

AdSettings AdSettings::Load() {
    AdSettings s;
    const std::filesystem::path file = DataFolder::Join(kFileName);
    ServiceFile read = ReadServiceFile(file, "Ads");
    if (read.state == ServiceFile::State::Text) {
        std::string why;
        nlohmann::json doc = ParseJson(read.text, why);
        if (why.empty() && !doc.is_object()) why = "not a JSON object";
        AdSettings fromFile;
        for (auto it = doc.begin(); why.empty() && it != doc.end(); ++it) {
            const std::string value =
                it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
            if (it.value().is_boolean())
                fromFile.thread = it.key() == "thread" ? it.value().get<bool>() : fromFile.thread;
            if (!(it.value().is_boolean() && it.key() == "thread"))
                Apply(fromFile, it.key(), value, why);
        }
        if (why.empty())
            s = fromFile;
        else
            MoveDamagedAside(file, "Ads", why);
    }
    const std::string& overrides = SdkRuntime::Settings().ads;
    std::string error;
    if (!overrides.empty() && !s.ApplyOverrides(overrides, error))
        Log::Warning("[Ads] --ads " + overrides + ": " + error + "; ignored");
    return s;
}

}  // namespace engine::sdk
