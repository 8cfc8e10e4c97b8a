crw_add_test(stub_tests LABEL unit
  SOURCES stub_command_line_test.cpp stub_install_dir_test.cpp stub_gradient_test.cpp
    stub_version_compare_test.cpp stub_dib_bitmap_test.cpp stub_installer_rules_test.cpp
  LIBS crw_stub_portable)

# The built stubs through an independent PE reader (pefile): the stub's own
# headers and resources, and the section an archive made from it carries.
foreach(arch i386 amd64)
  if(arch STREQUAL "i386")
    set(stub_dir ${CRW_WIN32_BIN_DIR})
  else()
    set(stub_dir ${CRW_WIN64_BIN_DIR})
  endif()
  if(stub_dir)
    add_test(NAME stub_pe_check_${arch}
      COMMAND sh -c "$<TARGET_FILE:make_demo_archive> '${stub_dir}/CRX-P.EXE' '${CMAKE_BINARY_DIR}/demo-${arch}.exe' && /usr/bin/python3 '${CRW_SOURCE_DIR}/tests/pe_check/check_stub_pe.py' '${stub_dir}/CRX-P.EXE' '${CMAKE_BINARY_DIR}/demo-${arch}.exe' ${arch}")
    set_tests_properties(stub_pe_check_${arch} PROPERTIES LABELS unit)
  endif()
endforeach()
