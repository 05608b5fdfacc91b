// Small file helpers the level checks share.
#include "app/lint/LintFiles.h"

#include <fstream>
#include <sstream>

namespace app::lint {

bool ReadText(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

void CollectStrings(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out.push_back(j.get<std::string>());
    } else if (j.is_array() || j.is_object()) {
        for (const nlohmann::json& v : j)
            CollectStrings(v, out);
    }
}

}  // namespace app::lint
