#pragma once
// The whole preferences store as one JSON text, for browser storage that keeps one text per key:
// each value keeps its form ({"Coin": ["i", 120], "Volume": ["f", 0.5], "Name": ["s", "Ann"]}), so
// a float that happens to be whole stays a float. Writing the whole store as one text in one call
// makes every commit all-or-nothing.
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.hpp"

namespace fr::prefs_document {

inline std::string Encode(const PrefsStore::Values& values) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) document[key] = {"i", *i};
        if (const float* f = std::get_if<float>(&value)) document[key] = {"f", *f};
        if (const std::string* s = std::get_if<std::string>(&value)) document[key] = {"s", *s};
    }
    // A damaged name in a hand-edited profile must not make the whole save fail.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Decoded {
    PrefsStore::Values values;
    std::string error;  // "" when the text was read whole; otherwise what was wrong, and where
};

// The values the text holds. A text that is not a document reads as empty with an error; an entry
// of an unknown form is skipped and named in the error, the others are kept.
inline Decoded Decode(const std::string& text) {
    Decoded out;
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        out.error = "the stored profile is not a JSON object";
        return out;
    }
    for (const auto& [key, entry] : document.items()) {
        const bool pair = entry.is_array() && entry.size() == 2 && entry[0].is_string();
        const std::string form = pair ? entry[0].get<std::string>() : "";
        const nlohmann::json* v = pair ? &entry[1] : nullptr;
        if (form == "i" && v->is_number_integer() && v->get<int64_t>() == v->get<int>()) {
            out.values[key] = v->get<int>();
        } else if (form == "f" && v->is_number()) {
            out.values[key] = v->get<float>();
        } else if (form == "s" && v->is_string()) {
            out.values[key] = v->get<std::string>();
        } else {
            out.error += (out.error.empty() ? "unreadable entries skipped: \"" : ", \"") + key + "\"";
        }
    }
    return out;
}

}  // namespace fr::prefs_document
