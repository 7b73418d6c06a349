wv_bench(room_car_stream DEPS wv_online wv_roomserver wv_rooms wv_vehicle wv_physics wv_audio wv_render wv_ui wv_profile wv_core)
