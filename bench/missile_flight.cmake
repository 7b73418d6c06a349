wv_bench(missile_flight DEPS wv_arena wv_combat wv_destructible wv_vehicle wv_nav wv_ui wv_audio wv_adsdk wv_minimap wv_profile wv_core)
