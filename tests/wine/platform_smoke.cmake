# The platform layer against a real Windows (Wine): files, registry, atoms, mutex, hook,
# notification icon.
add_executable(platform_smoke platform_smoke.cc)
target_link_libraries(platform_smoke PRIVATE platform)
