#pragma once
namespace wv {

class SceneObject;

// Sets the layer of `obj` and of all its descendants, depth first, children
// in sibling order.
void SetLayerRecursively(SceneObject* obj, int layer);

}  // namespace wv
