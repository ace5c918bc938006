#error "Only the engine talks to SQLite: use engine/prefs/Prefs.h."
