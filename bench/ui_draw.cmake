wv_bench(ui_draw DEPS wv_ui)
