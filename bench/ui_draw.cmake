wv_bench(ui_draw DEPS wv_ui wv_bench_allocs)
