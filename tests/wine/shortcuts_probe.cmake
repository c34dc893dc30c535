# Shortcuts and option plug-ins against a real Windows (Wine): shell links in
# the all-users folders, the folder title map, the option host's calls.
add_executable(shortcuts_probe shortcuts_probe.cc)
target_link_options(shortcuts_probe PRIVATE -municode)
target_link_libraries(shortcuts_probe PRIVATE engine hive)
