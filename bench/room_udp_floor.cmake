wv_bench(room_udp_floor)
