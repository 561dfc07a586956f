/*
 * Creates tweens that animate one property of a widget, such as its scale, position, alpha or
 * colour. The public functions supply a getter and a setter for the property and end up in Bind,
 * which guards both with the widget's life token and registers the tween under the given owner.
 * Owner and widget are separate arguments, so a tween may outlast its widget; its setter then
 * writes nothing.
 */
#include "ui/tween/WidgetTweens.hpp"

#include <memory>

namespace fr {

namespace {

// Getter and setter that go quiet once the widget is gone, whoever owns the tween.
template <class T, class Get, class Set>
ValueTween<T>& Bind(TweenManager& tweens, Owner& owner, Widget& widget, T end, float duration, Get get,
                    Set set) {
    // Both lambdas copy the pointer and the token, and follow the pointer only while the token has
    // not expired. The token has to be the widget's own, since the owner may live longer.
    Widget* target = &widget;
    Owner::Token life = widget.lifeToken();
    // The getter must return a value even when the widget is gone; `end` is one that needs no
    // widget.
    return tweens.To<T>(
        owner, [target, life, get, end] { return life.expired() ? end : get(*target); },
        [target, life, set](T value) {
            if (!life.expired()) set(*target, value);
        },
        end, duration);
}

}  // namespace

ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Widget& widget, Vec3 scale, float duration) {
    return Bind<Vec3>(
        tweens, owner, widget, scale, duration, [](Widget& w) { return w.rect.localScale; },
        [](Widget& w, Vec3 v) { w.rect.localScale = v; });
}

ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Widget& widget, float uniformScale,
                          float duration) {
    // A factor of 1.5 becomes (1.5, 1.5, 1.5), so z is scaled as well.
    return ScaleTo(tweens, owner, widget, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}

ValueTween<Vec2>& MoveTo(TweenManager& tweens, Owner& owner, Widget& widget, Vec2 anchoredPosition,
                         float duration) {
    return Bind<Vec2>(
        tweens, owner, widget, anchoredPosition, duration, [](Widget& w) { return w.rect.anchoredPosition; },
        [](Widget& w, Vec2 v) { w.rect.anchoredPosition = v; });
}

ValueTween<float>& FadeTo(TweenManager& tweens, Owner& owner, Widget& widget, float alpha, float duration) {
    return Bind<float>(
        tweens, owner, widget, alpha, duration, [](Widget& w) { return w.alpha; },
        [](Widget& w, float v) { w.alpha = v; });
}

ValueTween<Color>& ColorTo(TweenManager& tweens, Owner& owner, Widget& widget, Color color, float duration) {
    // With both an image and a text, the image is coloured. The choice is made once, at this call,
    // so an image added later does not redirect a running text tween.
    if (!widget.image() && widget.text()) return TextColorTo(tweens, owner, widget, color, duration);
    return Bind<Color>(
        tweens, owner, widget, color, duration, [](Widget& w) { return w.AddImage().color; },
        [](Widget& w, Color v) { w.AddImage().color = v; });
}

ValueTween<Color>& TextColorTo(TweenManager& tweens, Owner& owner, Widget& widget, Color color,
                               float duration) {
    return Bind<Color>(
        tweens, owner, widget, color, duration, [](Widget& w) { return w.AddText().color; },
        [](Widget& w, Color v) { w.AddText().color = v; });
}

ValueTween<float>& FillTo(TweenManager& tweens, Owner& owner, Widget& widget, float fillAmount,
                          float duration) {
    // Set at once, not by the setter, so the image is in horizontal fill before the tween writes
    // its first value. Nothing here turns it off afterwards.
    widget.AddImage().fillHorizontal = true;
    return Bind<float>(
        tweens, owner, widget, fillAmount, duration, [](Widget& w) { return w.AddImage().fillAmount; },
        [](Widget& w, float v) { w.AddImage().fillAmount = v; });
}

ValueTween<float>& RotateTo(TweenManager& tweens, Owner& owner, Widget& widget, float degrees,
                            float duration) {
    // The angle is passed on without wrapping at 360: a turn from 350 to 10 has 10 as its end
    // value, not 370.
    return Bind<float>(
        tweens, owner, widget, degrees, duration, [](Widget& w) { return w.rect.rotation; },
        [](Widget& w, float v) { w.rect.rotation = v; });
}

}  // namespace fr
