/*
 * Text changes pass through a filter that drops control characters, and the string and caret are
 * updated together. Changed then refreshes the child widgets before it runs the handler, so the
 * handler sees a field already showing the new text. The caret counts bytes while the limit counts
 * code points, which is why edits move the caret by whole encoded characters.
 */
#include "ui/components/InputField.hpp"

#include "ui/Widget.hpp"
#include "ui/text/Utf8.hpp"

namespace fr {

namespace {

// Keeps printable characters of one line, up to `room` of them (room < 0: no limit).
std::string Printable(std::string_view text, long room) {
    std::string out;
    // DecodeNext advances pos. A room of -1 never reaches 0, so the loop then runs to the end of
    // the input; dropped characters use up no room.
    for (std::size_t pos = 0; pos < text.size() && room != 0;) {
        const char32_t cp = Utf8::DecodeNext(text, pos);
        if (cp < 0x20 || cp == 0x7F) continue;
        Utf8::Append(out, cp);
        if (room > 0) --room;
    }
    return out;
}

}  // namespace

void InputField::SetText(std::string_view text, bool notify) {
    text_ = Printable(text, characterLimit > 0 ? characterLimit : -1);
    caret_ = text_.size();
    Changed(notify);
}

void InputField::SetCaret(std::size_t byteOffset) {
    if (byteOffset >= text_.size()) {
        caret_ = text_.size();
        return;
    }
    // Snap back onto a character boundary.
    std::size_t pos = 0;
    // In "aé" (3 bytes) an offset of 2 falls inside the é: its end, 3, is past the offset, so the
    // caret stays at 1.
    while (pos < text_.size()) {
        std::size_t next = pos;
        Utf8::DecodeNext(text_, next);
        if (next > byteOffset) break;
        pos = next;
    }
    caret_ = pos;
}

void InputField::Insert(std::string_view utf8) {
    long room = -1;
    if (characterLimit > 0) {
        // With a limit of 5 and 3 characters present, only the first 2 printable ones of a paste
        // go in.
        room = characterLimit - static_cast<long>(Utf8::CountCodePoints(text_));
        if (room <= 0) return;
    }
    const std::string add = Printable(utf8, room);
    if (add.empty()) return;
    text_.insert(caret_, add);
    caret_ += add.size();
    Changed(true);
}

void InputField::Backspace() {
    if (caret_ == 0) return;
    const std::size_t start = Utf8::PreviousBoundary(text_, caret_);
    text_.erase(start, caret_ - start);
    caret_ = start;
    Changed(true);
}

void InputField::Changed(bool notify) {
    Refresh();
    if (notify && onValueChanged) {
        auto callback = onValueChanged;  // the handler may destroy this field
        // The handler gets a copy, so its argument stays valid if it sets the text again or
        // destroys the field.
        const std::string now = text_;
        callback(now);
    }
}

void InputField::Refresh() {
    if (Widget* shown = widget_.Find(textChild)) {
        Text& label = shown->text() ? *shown->text() : shown->AddText();
        label.text = text_;
        label.term.clear();
        label.richText = false;  // typed '<' stays a character
    }
    if (Widget* placeholder = widget_.Find(placeholderChild)) placeholder->SetActive(text_.empty());
}

}  // namespace fr
