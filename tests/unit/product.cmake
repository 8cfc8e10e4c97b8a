# Product definitions: option table, product record, file specification rows,
# table editing, names, preview text and the sample batches.
crw_add_test(product_tests LABEL unit
  SOURCES product_rows_test.cpp product_model_test.cpp product_file_spec_table_test.cpp
    product_string_sets_test.cpp
  LIBS crw_product crw_core)
