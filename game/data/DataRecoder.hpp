#pragma once
// Stores a plain record in the preferences store one property at a time, each under
// prefix + property name, so a record can gain properties without losing what was saved.
//
// A record lists its properties in declaration order through a visitor:
//
//     template <class V> void Visit(V& v) { v("StartTime", StartTime); v("IsOpen", IsOpen); }
//
// Property forms: int -> integer, float -> float, bool -> "True"/"False", std::string -> text,
// double -> decimal text, DateTime -> tick count as decimal text. A record with any other property
// type does not compile.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/time/DateTime.hpp"

namespace fr {

class Log;
class PrefsStore;

template <class T>
inline constexpr bool kRecordablePropertyType =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, double> || std::is_same_v<T, DateTime>;

class DataRecoder {
  public:
    DataRecoder(PrefsStore& prefs, Log& log) : prefs_(prefs), log_(log) {}

    // Stores every property of the record, in declaration order.
    template <class Record>
    void SaveData(Record& record, std::string_view prefix) {
        auto save = [&](std::string_view name, const auto& value) {
            using T = std::remove_cvref_t<decltype(value)>;
            static_assert(
                kRecordablePropertyType<T>,
                "DataRecoder stores int, float, bool, std::string, double and DateTime properties only");
            NoteSave(name);
            Store(Key(prefix, name), value);
        };
        record.Visit(save);
    }

    // Restores every property whose key exists, in declaration order; a missing key or a stored
    // value of the wrong form leaves the property as it is (the latter is logged).
    template <class Record>
    void LoadData(Record& record, std::string_view prefix) {
        auto load = [&](std::string_view name, auto& value) {
            using T = std::remove_cvref_t<decltype(value)>;
            static_assert(
                kRecordablePropertyType<T>,
                "DataRecoder stores int, float, bool, std::string, double and DateTime properties only");
            NoteLoad(name);
            Restore(Key(prefix, name), value);
        };
        record.Visit(load);
    }

  private:
    static std::string Key(std::string_view prefix, std::string_view name);
    void NoteSave(std::string_view name);
    void NoteLoad(std::string_view name);

    void Store(const std::string& key, int value);
    void Store(const std::string& key, float value);
    void Store(const std::string& key, bool value);
    void Store(const std::string& key, const std::string& value);
    void Store(const std::string& key, double value);
    void Store(const std::string& key, DateTime value);

    void Restore(const std::string& key, int& value);
    void Restore(const std::string& key, float& value);
    void Restore(const std::string& key, bool& value);
    void Restore(const std::string& key, std::string& value);
    void Restore(const std::string& key, double& value);
    void Restore(const std::string& key, DateTime& value);

    void WrongForm(const std::string& key, const std::string& text, const char* wanted);

    PrefsStore& prefs_;
    Log& log_;
};

}  // namespace fr
