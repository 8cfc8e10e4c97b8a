# Product store against Wine's real registry (under the builder's own
# application key, so these run one at a time) and the file specification on
# real directories.
crw_add_test(product_store_wine LABEL wine
  SOURCES product_store_test.cpp
  LIBS crw_product_store crw_product crw_core)
set_tests_properties(product_store_wine PROPERTIES RUN_SERIAL TRUE)

crw_add_test(product_file_spec_wine LABEL wine
  SOURCES product_file_spec_test.cpp
  LIBS crw_product crw_core)

# Measures gathering a large tree with "archive everything" (not a test).
add_executable(product_gather_measure product_gather_measure.cpp)
target_link_libraries(product_gather_measure PRIVATE crw_product crw_core)
target_link_options(product_gather_measure PRIVATE -static)
