wv_bench(skidmarks DEPS wv_effects wv_render wv_core)
