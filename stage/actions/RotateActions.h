#pragma once

// Rotation actions: RotateBy and RotateTo, in the screen plane and about the vertical axis.

#include "stage/actions/Action.h"

namespace stage {

/// Turns the target by a number of degrees over the duration: `create(d, angle)` in the screen plane
/// (clockwise), `createY(d, angleY)` about the vertical axis (the edge-on spin, `Node::setRotationY`),
/// `create(d, angle, angleY)` both at once.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* createY(float duration, float deltaAngleY);
    static RotateBy* create(float duration, float deltaAngle, float deltaAngleY);
    bool init(float duration, float deltaAngle, float deltaAngleY);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float delta_ = 0, deltaY_ = 0;
    float start_ = 0, startY_ = 0;
};

/// Turns the target towards an angle: the current angle is reduced to one turn, and the difference
/// is shortened by one turn when it is more than half a turn. A near target takes the short way (350
/// to 10 turns +20); a target several turns away still spins (0 to 2160 turns 1800 and ends on the
/// same heading). `createY` and the three-argument form work as for RotateBy. No reverse.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* createY(float duration, float angleY);
    static RotateTo* create(float duration, float angle, float angleY);
    bool init(float duration, float angle, float angleY, bool useZ, bool useY);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0, endY_ = 0;
    bool useZ_ = true, useY_ = false;
    float start_ = 0, startY_ = 0;
    float diff_ = 0, diffY_ = 0;
};

} // namespace stage
