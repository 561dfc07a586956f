/*
 * Does the work behind the record templates in the class: the property's type picks the Store or
 * Restore overload, and Key gives both directions the same entry name. Types the store holds
 * itself go straight through, while bool, double and DateTime pass through the StoredForms text
 * helpers. A property is assigned only after its value has been read and, for those three types,
 * parsed.
 */
#include "game/data/DataRecoder.hpp"

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/data/StoredForms.hpp"

namespace fr {

// Joins without a separator: prefix "Sign" and name "IsOpen" give "SignIsOpen". Two records
// therefore need prefixes that cannot lead to the same key.
std::string DataRecoder::Key(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key.append(name);
    return key;
}

void DataRecoder::NoteSave(std::string_view name) {
    log_.Debug("save info: " + std::string(name));
}
void DataRecoder::NoteLoad(std::string_view name) {
    log_.Debug("load info: " + std::string(name));
}

void DataRecoder::Store(const std::string& key, int value) {
    prefs_.SetInt(key, value);
}
void DataRecoder::Store(const std::string& key, float value) {
    prefs_.SetFloat(key, value);
}
void DataRecoder::Store(const std::string& key, bool value) {
    prefs_.SetString(key, BoolText(value));
}
void DataRecoder::Store(const std::string& key, const std::string& value) {
    prefs_.SetString(key, value);
}
void DataRecoder::Store(const std::string& key, double value) {
    prefs_.SetString(key, DoubleText(value));
}
void DataRecoder::Store(const std::string& key, DateTime value) {
    prefs_.SetString(key, Int64Text(value.Ticks()));
}

void DataRecoder::WrongForm(const std::string& key, const std::string& text, const char* wanted) {
    log_.Warning("load info: key \"" + key + "\" holds \"" + text + "\", not " + wanted + "; value kept");
}

void DataRecoder::Restore(const std::string& key, int& value) {
    if (auto v = prefs_.TryGetInt(key)) value = *v;
}

void DataRecoder::Restore(const std::string& key, float& value) {
    if (auto v = prefs_.TryGetFloat(key)) value = *v;
}

// Missing and unreadable are kept apart: no entry returns silently, as on a first load, while text
// that does not parse goes to WrongForm. The double and DateTime versions work the same way.
void DataRecoder::Restore(const std::string& key, bool& value) {
    auto text = prefs_.TryGetString(key);
    if (!text) return;
    if (auto v = ParseBoolText(*text)) {
        value = *v;
    } else {
        WrongForm(key, *text, "\"True\" or \"False\"");
    }
}

void DataRecoder::Restore(const std::string& key, std::string& value) {
    if (auto v = prefs_.TryGetString(key)) value = std::move(*v);
}

void DataRecoder::Restore(const std::string& key, double& value) {
    auto text = prefs_.TryGetString(key);
    if (!text) return;
    if (auto v = ParseDoubleText(*text)) {
        value = *v;
    } else {
        WrongForm(key, *text, "a decimal number");
    }
}

void DataRecoder::Restore(const std::string& key, DateTime& value) {
    auto text = prefs_.TryGetString(key);
    if (!text) return;
    if (auto v = ParseTicksText(*text)) {
        value = DateTime(*v);
    } else {
        WrongForm(key, *text, "a tick count");
    }
}

}  // namespace fr
