// Removed once the edit history lands.
