/*
 * Carries each palm's drawn centre through its hand bone's world matrix and sets the object at
 * their average; with no holder the object stays put.
 */
#include "scenes/HeldBetweenHands.h"

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"

namespace md {

namespace {
Vec3 palm(const Animator& character, Bone hand) {
    const Mat4 world = character.bone(hand)->transform.worldMatrix();
    return Vec3{world * Vec4{shapeOf(hand).center, 1.0f}};
}
} // namespace

void HeldBetweenHands::update() {
    if (!holder) return;
    transform().setPosition((palm(*holder, Bone::HandL) + palm(*holder, Bone::HandR)) * 0.5f);
}

} // namespace md
