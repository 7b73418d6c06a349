wv_bench(weather DEPS wv_effects wv_render wv_ui wv_input wv_physics wv_core)
