#pragma once
// Small UI pieces the pause menu and the settings panel are built from: their colours, a rect, a label,
// a rounded button with a caption, and the round button both keep in the bottom-right corner.
#include <functional>
#include <string>

#include "platform/core/Types.h"

namespace md {

class Button;
class Engine;
class GameObject;
class RectTransform;
class Text;
enum class TextAlign;

/// The look of the panels over play and menu (pause, settings).
namespace panelLook {
inline constexpr Color kBackdrop{0.04f, 0.07f, 0.12f, 0.70f};
inline constexpr Color kCard = Color::rgb(248, 249, 252);
inline constexpr Color kInk = Color::rgb(26, 32, 48);
inline constexpr Color kCornerDisc{0.08f, 0.10f, 0.16f, 0.62f};
inline constexpr Color kWhite = Color::rgb(255, 255, 255);
inline constexpr Color kGreen = Color::rgb(46, 176, 86);
inline constexpr Color kBlue = Color::rgb(50, 120, 230);
inline constexpr Color kGrey = Color::rgb(90, 98, 118);
} // namespace panelLook

/// The corner button's centre, in canvas units from the bottom-right corner of the safe area, and its
/// side. Every level's hints, cues and buttons sit in the top centre (hints up to 940 wide, from 135
/// below the top), the middle or the bottom centre (hints from 215 above the bottom, buttons up to 800
/// across), so the corner below 215 and right of 930 is free in all eleven and in the menu; the button
/// keeps 98 above the bottom edge, over the progress notice's strip.
inline constexpr Vec2 kCornerButtonFromCorner{-88.0f, 156.0f};
inline constexpr float kCornerButtonSide = 116.0f;

/// An object with a RectTransform under `parent`.
GameObject& uiPart(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect);
/// A label centred in its rect.
Text& uiLabel(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
              const std::string& text, float fontSize, Color color);
/// A label set to one side of its rect (or centred), as `align` says.
Text& uiLabel(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
              const std::string& text, float fontSize, Color color, TextAlign align);
/// A rounded button in `color` with a white caption (child "caption"); returns the tapped object.
GameObject& uiButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                     const std::string& caption, Color color, std::function<void()> onClick);
/// The same with the caption at `captionSize`.
GameObject& uiButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                     const std::string& caption, float captionSize, Color color, std::function<void()> onClick);

/// The dark round button of the bottom-right corner (its picture is the caller's); returns it.
GameObject& uiCornerButton(Engine& engine, const std::string& name, GameObject& parent, std::function<void()> onClick);

} // namespace md
