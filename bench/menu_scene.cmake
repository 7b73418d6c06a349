wv_bench(menu_scene DEPS wv_benchkit)
