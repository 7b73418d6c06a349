wv_bench(object_pool DEPS wv_profile wv_core)
