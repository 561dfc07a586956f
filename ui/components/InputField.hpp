#pragma once
// A one-line text entry. A click focuses it; the app feeds typed characters and backspace to the
// canvas, which hands them to the focused field. The `textChild` widget's Text shows the text, the
// `placeholderChild` widget is shown while the text is empty.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace fr {

class Widget;

class InputField {
  public:
    explicit InputField(Widget& widget) : widget_(widget) {}

    bool interactable = true;
    int characterLimit = 0;  // in characters (code points); 0 = no limit
    std::string textChild = "Text";
    std::string placeholderChild = "Placeholder";
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (invalid UTF-8 becomes U+FFFD, cut to the limit) and puts the caret at its end.
    void SetText(std::string_view text, bool notify = true);
    // Caret as a byte offset into text(), always on a character boundary.
    std::size_t caret() const { return caret_; }
    void SetCaret(std::size_t byteOffset);
    // Inserts UTF-8 text at the caret (control characters are dropped).
    void Insert(std::string_view utf8);
    // Deletes the character before the caret.
    void Backspace();
    bool focused() const { return focused_; }
    // Updates the text and placeholder children.
    void Refresh();

  private:
    friend class Canvas;
    friend class Widget;
    void Changed(bool notify);

    Widget& widget_;
    std::string text_;
    std::size_t caret_ = 0;
    bool focused_ = false;
};

}  // namespace fr
