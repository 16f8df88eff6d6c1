# ---- The desktop back end (files sdl_*): key and pad translation, speaker renderer, tick thread,
# the window's pixel conversion. ----
if(TARGET zolt_backend_sdl)
  add_executable(sdl_backend_tests sdl_key_translation_test.cpp sdl_pad_translation_test.cpp
                 sdl_speaker_synth_test.cpp sdl_window_convert_test.cpp)
  target_link_libraries(sdl_backend_tests PRIVATE zolt_backend_sdl GTest::gtest_main zolt_warnings)
  gtest_discover_tests(sdl_backend_tests)

  # The pads through the event path, with SDL's virtual game controllers (no window, no device).
  add_executable(sdl_pad_events_tests sdl_pad_events_test.cpp fake_backend.cpp)
  target_link_libraries(sdl_pad_events_tests PRIVATE zolt_backend_sdl GTest::gtest_main zolt_warnings)
  gtest_discover_tests(sdl_pad_events_tests)

  # Real time, and run under ThreadSanitizer too (label "threads").
  add_executable(sdl_tick_tests sdl_tick_thread_test.cpp)
  target_link_libraries(sdl_tick_tests PRIVATE zolt_backend_sdl GTest::gtest_main zolt_warnings)
  gtest_discover_tests(sdl_tick_tests PROPERTIES LABELS threads)
endif()
