#error "Only the engine talks to Box2D: use engine/physics and engine/rope."
