wv_bench(menu_scene DEPS wv_online wv_rooms wv_menus wv_ads wv_adsdk wv_profile wv_ui wv_render wv_input wv_audio wv_analytics wv_web)
