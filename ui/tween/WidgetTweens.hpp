#pragma once
// Tweens of widgets on the engine's tween manager: scale, move (anchoredPosition), fade (group
// alpha), colour and fill. They belong to `owner` (the feature that starts them) and leave the
// widget alone once it is destroyed, so closing a page mid-tween is safe.
// Chain the usual options: FadeTo(...).SetDelay(0.2f).SetEase(Ease::OutBack).OnComplete(...).
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/time/Owner.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/ValueTween.hpp"
#include "ui/Widget.hpp"

namespace fr {

ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Widget& widget, Vec3 scale, float duration);
ValueTween<Vec3>& ScaleTo(TweenManager& tweens, Owner& owner, Widget& widget, float uniformScale,
                          float duration);
ValueTween<Vec2>& MoveTo(TweenManager& tweens, Owner& owner, Widget& widget, Vec2 anchoredPosition,
                         float duration);
ValueTween<float>& FadeTo(TweenManager& tweens, Owner& owner, Widget& widget, float alpha, float duration);
// The widget's image colour (or its text colour when it has no image).
ValueTween<Color>& ColorTo(TweenManager& tweens, Owner& owner, Widget& widget, Color color, float duration);
ValueTween<Color>& TextColorTo(TweenManager& tweens, Owner& owner, Widget& widget, Color color,
                               float duration);
ValueTween<float>& FillTo(TweenManager& tweens, Owner& owner, Widget& widget, float fillAmount,
                          float duration);
ValueTween<float>& RotateTo(TweenManager& tweens, Owner& owner, Widget& widget, float degrees,
                            float duration);

}  // namespace fr
