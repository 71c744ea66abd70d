// Removed once the renderer lands.
