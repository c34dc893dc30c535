# File replacement, registration, the close protocol and compose uninstall
# entry points against a real Windows (Wine).
add_executable(replace_probe replace_probe.cc)
target_link_options(replace_probe PRIVATE -municode)
target_link_libraries(replace_probe PRIVATE engine hive)
