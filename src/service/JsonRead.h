#pragma once
// Small readers over nlohmann::json that never throw: a missing key or a value
// of another type reads as empty, so a reply that leaves something out (or
// sends null) never turns into a zero or an exception.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace JsonRead {

using json = nlohmann::json;

// True when text is a JSON object (anything else, including invalid text, is false).
inline bool ParseObject(const std::string &text, json &out) {
    out = json::parse(text, nullptr, false);
    return !out.is_discarded() && out.is_object();
}

inline std::string Str(const json &j, const char *key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline std::optional<double> Num(const json &j, const char *key) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

inline const json &Obj(const json &j, const char *key) {
    static const json empty = json::object();
    if (!j.is_object()) return empty;
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

inline const json &Arr(const json &j, const char *key) {
    static const json empty = json::array();
    if (!j.is_object()) return empty;
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}

// The strings of an array; other elements are skipped.
inline std::vector<std::string> Strings(const json &j, const char *key) {
    std::vector<std::string> out;
    for (const json &v : Arr(j, key))
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace JsonRead
