wv_bench(nrbf_profile DEPS wv_profile)
target_compile_definitions(nrbf_profile PRIVATE
  WV_NRBF_PEER_EXE="${CMAKE_BINARY_DIR}/tests/peer/Assembly-CSharp.exe")
add_dependencies(nrbf_profile nrbf_peer)
