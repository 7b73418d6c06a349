wv_bench(core_dispatch DEPS wv_core)
