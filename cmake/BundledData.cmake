# Bundled creature files (filled in with the data).
