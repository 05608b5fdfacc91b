// Value codecs for every serialized field kind: read from JSON, write to JSON, copy with remap.
#include "engine/serialize/Codecs.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

// --- context ------------------------------------------------------------------------------------

std::string ReadContext::Where() const {
    std::string s = file_;
    if (!object_.empty()) s += ": " + object_;
    if (!fieldPath_.empty()) {
        s += ": ";
        for (const std::string& seg : fieldPath_)
            s += seg;
    }
    return s;
}

void ReadContext::Fail(const std::string& message) {
    errors_.push_back(Where() + ": " + message);
}

void ReadContext::Defer(const TypeDesc& type, void* ref, std::string path) {
    pending_.push_back(PendingRef{std::move(path), &type, ref, Where()});
}

std::string DescribeJson(const Json& json) {
    if (json.is_array()) return json.empty() ? "[]" : "a list";
    if (json.is_object()) return json.empty() ? "{}" : "an object";
    std::string s = json.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

Json FloatToJson(float value) {
    if (!std::isfinite(value)) return nullptr;  // JSON has no infinities
    // fmt prints the shortest text that reads back as the same float (the web build's standard
    // library has no float to_chars); re-read as a double so the JSON writer prints it so.
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

// --- reading ------------------------------------------------------------------------------------

namespace {

bool ReadNumber(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.Fail("expected a number, got " + DescribeJson(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

bool ReadFloat(const Json& j, float& out, ReadContext& ctx) {
    double d = 0;
    if (!ReadNumber(j, d, ctx)) return false;
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx.Fail(DescribeJson(j) + " is out of range for a float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadInteger(const Json& j, std::int64_t lo, std::int64_t hi, const char* what,
                 std::int64_t& out, ReadContext& ctx) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) {
            ctx.Fail(DescribeJson(j) + " is out of range for " + what);
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
    } else if (j.is_number_float()) {
        // 3.0 is accepted as 3; 2.5 is not an integer.
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18) {
            ctx.Fail(std::string("expected an integer, got ") + DescribeJson(j));
            return false;
        }
        out = static_cast<std::int64_t>(d);
    } else {
        ctx.Fail(std::string("expected an integer, got ") + DescribeJson(j));
        return false;
    }
    if (out < lo || out > hi) {
        ctx.Fail(DescribeJson(j) + " is out of range for " + what);
        return false;
    }
    return true;
}

// Reads 'count' floats from an array [a, b, ...] (at least `minCount`) or from an object with the
// given component names. Missing trailing components keep their value.
bool ReadFloats(const Json& j, const char* const* names, size_t count, size_t minCount, float* out,
                const std::string& kindName, ReadContext& ctx) {
    if (j.is_array()) {
        if (j.size() < minCount || j.size() > count) {
            ctx.Fail("expected " + kindName + " as a list of " +
                     (minCount == count
                          ? std::to_string(count)
                          : std::to_string(minCount) + " to " + std::to_string(count)) +
                     " numbers, got " + std::to_string(j.size()));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push("[" + std::to_string(i) + "]");
            ok = ReadFloat(j[i], out[i], ctx) && ok;
            ctx.Pop();
        }
        return ok;
    }
    if (j.is_object()) {
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            size_t k = 0;
            while (k < count && it.key() != names[k])
                ++k;
            ctx.Push("." + it.key());
            if (k == count) {
                ctx.Fail("unknown component of " + kindName);
                ok = false;
            } else {
                ok = ReadFloat(it.value(), out[k], ctx) && ok;
            }
            ctx.Pop();
        }
        return ok;
    }
    ctx.Fail("expected " + kindName + " as a list of numbers, got " + DescribeJson(j));
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ReadHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float ch[4] = {out.r, out.g, out.b, 1.0f};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return true;
}

std::string EnumChoices(const TypeDesc& t) {
    std::string s;
    for (size_t i = 0; i < t.enumValues.size(); ++i) {
        if (i > 0) s += i + 1 == t.enumValues.size() ? " or " : ", ";
        s += std::string(t.enumValues[i].name);
    }
    return s;
}

bool ReadEnum(const TypeDesc& t, const Json& j, void* value, ReadContext& ctx) {
    if (j.is_string()) {
        const auto& name = j.get_ref<const Json::string_t&>();
        for (const EnumEntry& e : t.enumValues)
            if (e.name == name) {
                t.setEnum(value, e.value);
                return true;
            }
        ctx.Fail("bad " + t.name + " value " + DescribeJson(j) + " (expected " + EnumChoices(t) +
                 ")");
        return false;
    }
    if (j.is_number()) {
        std::int64_t v = 0;
        if (!ReadInteger(j, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max(), "an enum", v, ctx))
            return false;
        // Only named values: a number outside the list is almost always a typo in content.
        for (const EnumEntry& e : t.enumValues)
            if (e.value == v && t.enumFits(v)) {
                t.setEnum(value, v);
                return true;
            }
        ctx.Fail("bad " + t.name + " value " + DescribeJson(j) + " (expected " + EnumChoices(t) +
                 ")");
        return false;
    }
    ctx.Fail("expected a " + t.name + " name or number, got " + DescribeJson(j));
    return false;
}

bool ReadList(const TypeDesc& t, const Json& j, void* value, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected a list, got " + DescribeJson(j));
        return false;
    }
    if (t.listResize) {
        t.listResize(value, j.size());
    } else if (j.size() > t.listSize(value)) {
        ctx.Fail("expected at most " + std::to_string(t.listSize(value)) + " items, got " +
                 std::to_string(j.size()));
        return false;
    }
    // The container is sized before any element is read, so deferred references into its
    // elements stay valid.
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Push("[" + std::to_string(i) + "]");
        ok = ReadValue(*t.element, j[i], t.listAt(value, i), ctx) && ok;
        ctx.Pop();
    }
    return ok;
}

bool ReadStruct(const TypeDesc& t, const Json& j, void* value, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected a " + t.name + " object, got " + DescribeJson(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldDesc* field = nullptr;
        for (const FieldDesc& f : t.fields)
            if (f.name == it.key()) field = &f;
        ctx.Push("." + it.key());
        if (!field) {
            ctx.Fail("unknown field of " + t.name);
            ok = false;
        } else {
            ok = ReadValue(*field->type, it.value(), field->access(value), ctx) && ok;
        }
        ctx.Pop();
    }
    return ok;
}

}  // namespace

bool ReadValue(const TypeDesc& t, const Json& j, void* value, ReadContext& ctx) {
    switch (t.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) {
                ctx.Fail("expected true or false, got " + DescribeJson(j));
                return false;
            }
            *static_cast<bool*>(value) = j.get<bool>();
            return true;
        case ValueKind::Int32: {
            std::int64_t v = 0;
            if (!ReadInteger(j, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max(), "an int", v, ctx))
                return false;
            *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(v);
            return true;
        }
        case ValueKind::Int64:
            return ReadInteger(j, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max(), "a long",
                               *static_cast<std::int64_t*>(value), ctx);
        case ValueKind::Float:
            return ReadFloat(j, *static_cast<float*>(value), ctx);
        case ValueKind::Double:
            return ReadNumber(j, *static_cast<double*>(value), ctx);
        case ValueKind::String:
            if (!j.is_string()) {
                ctx.Fail("expected a string, got " + DescribeJson(j));
                return false;
            }
            *static_cast<std::string*>(value) = j.get<std::string>();
            return true;
        case ValueKind::Vector2: {
            static const char* const names[] = {"x", "y"};
            auto* v = static_cast<Vector2*>(value);
            float f[2] = {v->x, v->y};
            if (!ReadFloats(j, names, 2, 2, f, "a Vector2", ctx)) return false;
            *v = Vector2(f[0], f[1]);
            return true;
        }
        case ValueKind::Vector3: {
            static const char* const names[] = {"x", "y", "z"};
            auto* v = static_cast<Vector3*>(value);
            float f[3] = {v->x, v->y, v->z};
            if (j.is_array() && j.size() == 2) f[2] = 0;  // [x, y] is a 2D point
            if (!ReadFloats(j, names, 3, 2, f, "a Vector3", ctx)) return false;
            *v = Vector3(f[0], f[1], f[2]);
            return true;
        }
        case ValueKind::Color: {
            static const char* const names[] = {"r", "g", "b", "a"};
            auto* c = static_cast<Color*>(value);
            if (j.is_string()) {
                if (ReadHexColor(j.get<std::string>(), *c)) return true;
                ctx.Fail("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got " +
                         DescribeJson(j));
                return false;
            }
            float f[4] = {c->r, c->g, c->b, c->a};
            if (j.is_array() && j.size() == 3) f[3] = 1;  // [r, g, b] is opaque
            if (!ReadFloats(j, names, 4, 3, f, "a Color", ctx)) return false;
            *c = Color(f[0], f[1], f[2], f[3]);
            return true;
        }
        case ValueKind::ContentId:
            if (j.is_null()) {
                static_cast<ContentId*>(value)->id.clear();
                return true;
            }
            if (!j.is_string()) {
                ctx.Fail("expected a content id string, got " + DescribeJson(j));
                return false;
            }
            static_cast<ContentId*>(value)->id = j.get<std::string>();
            return true;
        case ValueKind::Enum:
            return ReadEnum(t, j, value, ctx);
        case ValueKind::List:
            return ReadList(t, j, value, ctx);
        case ValueKind::Struct:
            return ReadStruct(t, j, value, ctx);
        case ValueKind::Ref:
            if (j.is_null() || (j.is_string() && j.get_ref<const Json::string_t&>().empty())) {
                t.refClear(value);
                return true;
            }
            if (!j.is_string()) {
                ctx.Fail("expected an object path, got " + DescribeJson(j));
                return false;
            }
            ctx.Defer(t, value, j.get<std::string>());
            return true;
    }
    ctx.Fail("unsupported value kind");
    return false;
}

// --- writing ------------------------------------------------------------------------------------

Json WriteValue(const TypeDesc& t, const void* value, const WriteContext& ctx) {
    switch (t.kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(value);
        case ValueKind::Int32:
            return *static_cast<const std::int32_t*>(value);
        case ValueKind::Int64:
            return *static_cast<const std::int64_t*>(value);
        case ValueKind::Float:
            return FloatToJson(*static_cast<const float*>(value));
        case ValueKind::Double: {
            double d = *static_cast<const double*>(value);
            return std::isfinite(d) ? Json(d) : Json(nullptr);
        }
        case ValueKind::String:
            return *static_cast<const std::string*>(value);
        case ValueKind::Vector2: {
            auto v = *static_cast<const Vector2*>(value);
            return Json::array({FloatToJson(v.x), FloatToJson(v.y)});
        }
        case ValueKind::Vector3: {
            auto v = *static_cast<const Vector3*>(value);
            return Json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)});
        }
        case ValueKind::Color: {
            auto c = *static_cast<const Color*>(value);
            return Json::array(
                {FloatToJson(c.r), FloatToJson(c.g), FloatToJson(c.b), FloatToJson(c.a)});
        }
        case ValueKind::ContentId:
            return static_cast<const ContentId*>(value)->id;
        case ValueKind::Enum: {
            std::int64_t v = t.getEnum(value);
            for (const EnumEntry& e : t.enumValues)
                if (e.value == v) return std::string(e.name);
            return v;  // a value without a name is shown as its number
        }
        case ValueKind::List: {
            Json out = Json::array();
            // listAt takes a mutable pointer; it only computes an address here.
            void* list = const_cast<void*>(value);
            for (size_t i = 0, n = t.listSize(value); i < n; ++i)
                out.push_back(WriteValue(*t.element, t.listAt(list, i), ctx));
            return out;
        }
        case ValueKind::Struct: {
            Json out = Json::object();
            for (const FieldDesc& f : t.fields)
                out[f.name] = WriteValue(*f.type, f.access(const_cast<void*>(value)), ctx);
            return out;
        }
        case ValueKind::Ref: {
            Object* o = t.refGet(value);
            if (!o) return nullptr;
            const GameObject* go = dynamic_cast<const GameObject*>(o);
            if (!go)
                if (auto* c = dynamic_cast<const Component*>(o)) go = c->gameObject();
            if (!go) return nullptr;
            return ctx.pathOf ? ctx.pathOf(*go) : go->path();
        }
    }
    return nullptr;
}

WriteContext PathsWithin(std::vector<const GameObject*> roots) {
    WriteContext ctx;
    ctx.pathOf = [roots = std::move(roots)](const GameObject& target) {
        std::vector<const GameObject*> chain;
        for (const GameObject* g = &target; g; g = g->parentObject()) {
            chain.push_back(g);
            if (std::find(roots.begin(), roots.end(), g) != roots.end()) {
                std::string path;
                for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                    path += (path.empty() ? "" : "/") + (*it)->name();
                return path;
            }
        }
        return "/" + target.path();
    };
    return ctx;
}

// --- copying ------------------------------------------------------------------------------------

void CopyValue(const TypeDesc& t, const void* from, void* to, const CopyContext& ctx) {
    switch (t.kind) {
        case ValueKind::Bool:
            *static_cast<bool*>(to) = *static_cast<const bool*>(from);
            return;
        case ValueKind::Int32:
            *static_cast<std::int32_t*>(to) = *static_cast<const std::int32_t*>(from);
            return;
        case ValueKind::Int64:
            *static_cast<std::int64_t*>(to) = *static_cast<const std::int64_t*>(from);
            return;
        case ValueKind::Float:
            *static_cast<float*>(to) = *static_cast<const float*>(from);
            return;
        case ValueKind::Double:
            *static_cast<double*>(to) = *static_cast<const double*>(from);
            return;
        case ValueKind::String:
            *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
            return;
        case ValueKind::Vector2:
            *static_cast<Vector2*>(to) = *static_cast<const Vector2*>(from);
            return;
        case ValueKind::Vector3:
            *static_cast<Vector3*>(to) = *static_cast<const Vector3*>(from);
            return;
        case ValueKind::Color:
            *static_cast<Color*>(to) = *static_cast<const Color*>(from);
            return;
        case ValueKind::ContentId:
            *static_cast<ContentId*>(to) = *static_cast<const ContentId*>(from);
            return;
        case ValueKind::Enum:
            t.setEnum(to, t.getEnum(from));
            return;
        case ValueKind::List: {
            size_t n = t.listSize(from);
            if (t.listResize) t.listResize(to, n);
            n = std::min(n, t.listSize(to));
            void* src = const_cast<void*>(from);  // only addresses are computed from it
            for (size_t i = 0; i < n; ++i)
                CopyValue(*t.element, t.listAt(src, i), t.listAt(to, i), ctx);
            return;
        }
        case ValueKind::Struct:
            for (const FieldDesc& f : t.fields)
                CopyValue(*f.type, f.access(const_cast<void*>(from)), f.access(to), ctx);
            return;
        case ValueKind::Ref: {
            Object* o = t.refGet(from);
            if (!o) {
                t.refClear(to);
                return;
            }
            // A target inside the cloned tree becomes its counterpart; others are kept.
            auto it = ctx.remap.find(o);
            if (it == ctx.remap.end() || !t.refSetObject(to, it->second)) t.refSetObject(to, o);
            return;
        }
    }
}

}  // namespace engine
