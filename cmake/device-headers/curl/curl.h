#error "Only the engine talks to curl: use engine/web/Web.h."
