# Parts of filtercalc-design that stand on their own: the IEC 60063 series
# of standard values, the SVG plot of a response and the atomic file writer.
# They write plain ASCII and UTF-8, so unlike filtercalc_core they are not
# compiled with -fexec-charset.
add_library(filtercalc_bench_parts STATIC
  ${CMAKE_CURRENT_LIST_DIR}/e_series.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_plot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
)
target_include_directories(filtercalc_bench_parts PUBLIC ${PROJECT_SOURCE_DIR})
