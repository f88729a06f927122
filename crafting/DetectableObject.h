#pragma once
// What the interaction detector can point at: stations and the bed.
namespace Thornvale {

class DetectableObject {
public:
    virtual ~DetectableObject() = default;
    // In view: called on every detector cast that strikes the object.
    virtual void Detected() = 0;
    // Left view.
    virtual void UnDetected() = 0;
};

}  // namespace Thornvale
