# The engine's foundations against a real Windows (Wine): settings hive, system
# mask, 64-bit system folder, file-valid records.
add_executable(engine_probe engine_probe.cc)
target_link_options(engine_probe PRIVATE -municode)
target_link_libraries(engine_probe PRIVATE engine hive)
