// An item library that registers nothing: it loads, and unloads.
