// Transform: local position, rotation and scale composed with the parent's as a 2D affine map
// (scale, then rotation about z, then translation). z only rides along for the designers' data.
#include "engine/scene/Transform.h"

#include "engine/core/PortableMath.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace engine {

namespace {

// p' = (a x + c y + tx, b x + d y + ty); z' = zOffset + zScale z.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float zScale = 1, zOffset = 0;

    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zScale * p.z + zOffset}; }
    Affine Then(const Affine& local) const {  // this * local
        Affine r;
        r.a = a * local.a + c * local.b;
        r.b = b * local.a + d * local.b;
        r.c = a * local.c + c * local.d;
        r.d = b * local.c + d * local.d;
        r.tx = a * local.tx + c * local.ty + tx;
        r.ty = b * local.tx + d * local.ty + ty;
        r.zScale = zScale * local.zScale;
        r.zOffset = zScale * local.zOffset + zOffset;
        return r;
    }
};

Affine LocalMatrix(const Transform& t) {
    // Our own sin and cos: a child's world place feeds its collider, so it must be the same
    // bits on every build and library.
    const float cs = PortableMath::CosDegrees(t.LocalRotation());
    const float sn = PortableMath::SinDegrees(t.LocalRotation());
    const Vec3 s = t.LocalScale();
    const Vec3 p = t.LocalPosition();
    Affine m;
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = p.x;
    m.ty = p.y;
    m.zScale = s.z;
    m.zOffset = p.z;
    return m;
}

Affine WorldMatrix(const SceneObject* object) {
    if (!object) return {};
    return WorldMatrix(object->Parent()).Then(LocalMatrix(object->GetTransform()));
}

}  // namespace

Vec3 Transform::Position() const { return WorldMatrix(m_owner->Parent()).Apply(m_localPosition); }

void Transform::SetPosition(Vec3 position) {
    const SceneObject* parent = m_owner->Parent();
    if (!parent) {
        SetLocalPosition(position);
        return;
    }
    const Affine m = WorldMatrix(parent);
    Vec3 local = m_localPosition;
    const float det = m.a * m.d - m.b * m.c;
    // A parent scaled to zero in x or y maps every local point to one line: keep what cannot be solved.
    if (std::fabs(det) > 1e-12f) {
        const float x = position.x - m.tx;
        const float y = position.y - m.ty;
        local.x = (m.d * x - m.c * y) / det;
        local.y = (-m.b * x + m.a * y) / det;
    }
    if (std::fabs(m.zScale) > 1e-12f) local.z = (position.z - m.zOffset) / m.zScale;
    SetLocalPosition(local);
}

void Transform::SetLocalPosition(Vec3 position) { m_localPosition = position; }

void Transform::SetLocalScale(Vec3 scale) { m_localScale = scale; }

Vec3 Transform::LossyScale() const {
    Vec3 scale = m_localScale;
    for (const SceneObject* p = m_owner->Parent(); p; p = p->Parent()) {
        const Vec3 s = p->GetTransform().LocalScale();
        scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
    }
    return scale;
}

float Transform::Rotation() const {
    float degrees = m_localRotation;
    for (const SceneObject* p = m_owner->Parent(); p; p = p->Parent()) degrees += p->GetTransform().LocalRotation();
    return degrees;
}

void Transform::SetRotation(float degrees) {
    const SceneObject* parent = m_owner->Parent();
    SetLocalRotation(parent ? degrees - parent->GetTransform().Rotation() : degrees);
}

void Transform::SetLocalRotation(float degrees) { m_localRotation = degrees; }

}  // namespace engine
