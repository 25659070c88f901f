// Keeps the library non-empty until the shell stand-ins land.
