#include "app/gfx/ViewFrustum.hpp"

namespace fr {

ViewFrustum ViewFrustum::FromMatrix(const Matrix4x4& m) {
    // Each clip plane is the last row plus or minus one of the first three.
    ViewFrustum f;
    int i = 0;
    for (int row = 0; row < 3; ++row) {
        for (float sign : {1.0f, -1.0f}) {
            Vec3 n{m(3, 0) + sign * m(row, 0), m(3, 1) + sign * m(row, 1), m(3, 2) + sign * m(row, 2)};
            float d = m(3, 3) + sign * m(row, 3);
            const float len = n.Length();
            if (len > 0.0f) {
                n /= len;
                d /= len;
            }
            f.planes_[i++] = {n, d};
        }
    }
    f.valid_ = true;
    return f;
}

bool ViewFrustum::SphereVisible(Vec3 center, float radius) const {
    if (!valid_) return true;
    for (const Plane& p : planes_)
        if (Vec3::Dot(p.normal, center) + p.d < -radius) return false;
    return true;
}

}  // namespace fr
