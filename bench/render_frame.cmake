wv_bench(render_frame DEPS wv_render wv_input wv_ui wv_core)
